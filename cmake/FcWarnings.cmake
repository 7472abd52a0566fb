# Warnings for our own targets; third-party headers come in as SYSTEM includes.
function(fc_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # RapidJSON's iterator comparisons trip clang's C++20 reversed-operator check at our call sites.
    target_compile_options(${target} PRIVATE -Wno-ambiguous-reversed-operator)
  endif()
  if(FC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
