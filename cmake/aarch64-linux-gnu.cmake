# Cross build for 64-bit ARM Linux (the phones' processor): Debian's cross compiler
# (g++-aarch64-linux-gnu) against the multiarch ":arm64" packages in /usr/lib/aarch64-linux-gnu,
# with the programs run through qemu-user so the build's tools, CTest and test discovery work on
# an x86-64 machine without binfmt_misc. scripts/setup installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# pkgconf's per-target wrapper reads only the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 packages")

# The arm64 libraries sit in the host's own tree (multiarch), so the host's root is the target's:
# "-L /" makes qemu look for the arm64 loader and libraries there, and only there.
find_program(FC_QEMU_AARCH64 qemu-aarch64-static)
if(NOT FC_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64-static not found (scripts/setup installs qemu-user-static)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${FC_QEMU_AARCH64};-L;/")

# Programs (javac, the compilers' helpers) are the host's; libraries and headers come through
# CMAKE_LIBRARY_ARCHITECTURE from the arm64 folders.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The JNI tests load the arm64 JVM; its headers are the same for every processor, so the host
# JDK's (found through javac) serve.
file(GLOB _fc_arm64_jvm /usr/lib/jvm/java-*-openjdk-arm64/lib/server/libjvm.so)
if(_fc_arm64_jvm)
  list(GET _fc_arm64_jvm 0 _fc_arm64_jvm)
  set(JAVA_JVM_LIBRARY "${_fc_arm64_jvm}" CACHE FILEPATH "The arm64 JVM")
endif()
