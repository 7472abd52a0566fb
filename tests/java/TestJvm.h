#pragma once

#include <jni.h>

#include <iterator>
#include <string>

// The one JVM of a Java test program, shared by its test files.

struct Jvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
};

// One JVM per process, made on first use and kept until exit.
inline Jvm& jvm() {
    static Jvm instance = [] {
        Jvm j;
        std::string classPath = std::string("-Djava.class.path=") + FC_JAVA_TEST_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&j.vm, reinterpret_cast<void**>(&j.env), &args) != JNI_OK) {
            j.vm = nullptr;
            j.env = nullptr;
        }
        return j;
    }();
    return instance;
}

// Describes and clears a pending exception so a failed step shows why.
inline std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    env->ExceptionDescribe();
    env->ExceptionClear();
    return "Java exception (described above)";
}

// Loads the engine linked into the program as the built-in library "fchostjni" once:
// System.loadLibrary runs JNI_OnLoad, which installs the JNI backend on the bridge.
inline bool bootEngineInJvm() {
    static bool booted = false;
    if (booted) return true;
    JNIEnv* env = jvm().env;
    if (!env) return false;
    jclass boot = env->FindClass("org/fluffyclinic/engine/JniTestBoot");
    if (!boot) return false;
    jmethodID method = env->GetStaticMethodID(boot, "boot", "()V");
    if (method) env->CallStaticVoidMethod(boot, method);
    env->DeleteLocalRef(boot);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return false;
    }
    if (!method) return false;
    booted = true;
    return true;
}
