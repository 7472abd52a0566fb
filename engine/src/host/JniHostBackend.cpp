/*
 * Calls static methods of one Java class through JNI and turns the outcome into a status and a
 * host value. A call borrows or attaches an environment for the calling thread, finds the class,
 * looks up the method, converts the arguments, invokes it and then checks for a Java exception
 * before reading the answer. The class is cached as a global reference under the mutex, which is
 * not held while Java code runs. Java exceptions are cleared here, so none stays pending when a
 * call returns.
 */
#if defined(FC_HAVE_JNI) || defined(__ANDROID__)

#include "engine/host/JniHostBackend.h"

#include "engine/base/Log.h"
#include "engine/host/JavaText.h"

#include <climits>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "host";

// The JNIEnv of the calling thread, attaching it for the scope when the JVM does not know it.
class ScopedEnv {
public:
    // After construction get() is null when there is no JVM, the JVM refuses an environment or
    // attaching fails, so callers must test it before use.
    explicit ScopedEnv(JavaVM* vm) : vm_(vm) {
        if (!vm_) {
            return;
        }
        void* env = nullptr;
        jint rc = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (rc == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (rc == JNI_EDETACHED) {
            // The JNI struct takes a non-const char pointer for the thread name, hence the cast.
            JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("engine-host"), nullptr};
#if defined(__ANDROID__)
            // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
            rc = vm_->AttachCurrentThread(&env_, &args);
#else
            rc = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), &args);
#endif
            if (rc == JNI_OK) {
                attached_ = true;
            } else {
                env_ = nullptr;
                FC_LOGE(kTag, "cannot attach this thread to the JVM (error %d)", int(rc));
            }
        } else {
            FC_LOGE(kTag, "JVM refused an environment (error %d)", int(rc));
        }
    }
    ~ScopedEnv() {
        // A scope detaches just what it attached itself. Nested inside another scope, or on a Java
        // thread, GetEnv answers JNI_OK and attached_ stays false, so the environment the outer
        // code still uses survives.
        if (attached_) {
            vm_->DetachCurrentThread();
        }
    }
    // A copy would detach the same thread a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

} // namespace

JniHostBackend::JniHostBackend(JavaVM* vm, std::string className)
    : vm_(vm), className_(std::move(className)) {
    if (!vm_) {
        FC_LOGE(kTag, "JNI host without a JVM: every method is missing");
        return;
    }
    // Looking the class up early matters because FindClass depends on the calling thread: on
    // Android, a thread attached from native code searches the system class loader, which does not
    // see the app's own classes. Once cached, the global reference works on any thread. A failure
    // here is not final, as call() tries again.
    ScopedEnv env(vm_);
    if (env.get()) {
        findClass(env.get());
    }
}

JniHostBackend::~JniHostBackend() {
    std::lock_guard lock(mutex_);
    if (class_) {
        // Deleting a global reference needs an environment too, so destruction may attach the
        // current thread briefly.
        ScopedEnv env(vm_);
        if (env.get()) {
            env.get()->DeleteGlobalRef(class_);
        }
    }
}

bool JniHostBackend::hasClass() const {
    std::lock_guard lock(mutex_);
    return class_ != nullptr;
}

// Returns the cached global reference, or null with no exception pending. The reference lives
// until the destructor, so callers may use it after the lock is released, and they must not delete
// it.
jclass JniHostBackend::findClass(JNIEnv* env) {
    {
        std::lock_guard lock(mutex_);
        if (class_) {
            return class_;
        }
    }
    // Looked up without the lock: loading the class runs its static initialiser, which may
    // call back into the engine and from there into this backend.
    std::string name = JavaText::utf8ToModifiedUtf8(className_);
    jclass local = env->FindClass(name.c_str());
    if (!local) {
        bool report = false;
        {
            std::lock_guard lock(mutex_);
            report = !classMissingReported_;
            classMissingReported_ = true;
        }
        // Reported once; until the class shows up every method is simply missing.
        if (report) {
            clearException(env, "find host class " + className_);
        } else {
            env->ExceptionClear();
        }
        return nullptr;
    }
    // FindClass gives a local reference, valid just on this thread and until it detaches or
    // returns to Java; the cache needs one that outlives both.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard lock(mutex_);
    if (class_) {
        env->DeleteGlobalRef(global); // another thread was quicker
    } else {
        class_ = global;
    }
    return class_;
}

// Returns true if an exception was pending, after clearing and logging it; context says what was
// being attempted.
bool JniHostBackend::clearException(JNIEnv* env, std::string_view context) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the toString lookup and call below, since most JNI functions may not run
    // while an exception is pending.
    env->ExceptionClear();
    std::string what = "(unknown)";
    if (thrown) {
        jclass cls = env->GetObjectClass(thrown);
        jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString may itself throw; that second exception is dropped and the text stays
            // "(unknown)".
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else {
                what = toUtf8(env, text);
            }
            if (text) {
                env->DeleteLocalRef(text);
            }
        } else if (env->ExceptionCheck()) {
            // A failed GetMethodID leaves its own exception pending.
            env->ExceptionClear();
        }
        if (cls) {
            env->DeleteLocalRef(cls);
        }
        env->DeleteLocalRef(thrown);
    }
    // A string_view need not end in NUL, so its length is passed along.
    FC_LOGE(kTag, "%.*s: Java exception %s", int(context.size()), context.data(), what.c_str());
    return true;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8. Returns a local reference the
// caller must delete, or null with the exception already cleared.
jstring JniHostBackend::newJavaString(JNIEnv* env, std::string_view utf8) {
    bool bad = false;
    std::u16string units = JavaText::utf8ToUtf16(utf8, &bad);
    if (bad) {
        FC_LOGW(kTag, "text for Java is not valid UTF-8; bad bytes became U+FFFD");
    }
    // jsize is a signed 32-bit count, so a longer text would wrap in the cast below.
    if (units.size() > std::size_t(INT_MAX)) {
        FC_LOGE(kTag, "text of %zu UTF-16 units is too long for Java", units.size());
        return nullptr;
    }
    std::vector<jchar> chars(units.begin(), units.end());
    static const jchar kEmpty = 0;
    // An empty vector may return a null data(), so empty text passes a real address with length 0.
    jstring text = env->NewString(chars.empty() ? &kEmpty : chars.data(), jsize(chars.size()));
    if (!text) {
        clearException(env, "create Java string");
    }
    return text;
}

// A null Java string becomes an empty one, as does a string whose characters cannot be read.
std::string JniHostBackend::toUtf8(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env, "read Java string");
        return {};
    }
    // Copied first so the JVM's buffer is released before the conversion, which may allocate and
    // throw.
    std::u16string units(chars, chars + length);
    env->ReleaseStringChars(text, chars);
    bool bad = false;
    std::string out = JavaText::utf16ToUtf8(units, &bad);
    if (bad) {
        FC_LOGW(kTag, "Java string with an unpaired surrogate; it became U+FFFD");
    }
    return out;
}

HostCallResult JniHostBackend::call(const HostCallRequest& request) {
    const HostType resultType = request.signature.result;
    // The early returns below hand back this default value of the declared result type; the value
    // is replaced just on success.
    HostCallResult result{HostCallStatus::Missing, defaultHostValue(resultType)};
    ScopedEnv scoped(vm_);
    JNIEnv* env = scoped.get();
    if (!env) {
        return result;
    }
    jclass cls = findClass(env);
    if (!cls) {
        return result;
    }
    // JNI names use modified UTF-8: a character beyond U+FFFF takes 6 bytes (two 3-byte
    // surrogates) instead of 4.
    std::string name = JavaText::utf8ToModifiedUtf8(request.method);
    std::string descriptor = JavaText::utf8ToModifiedUtf8(request.descriptor);
    jmethodID method = env->GetStaticMethodID(cls, name.c_str(), descriptor.c_str());
    if (!method) {
        // A host without the method is normal: skip quietly.
        env->ExceptionClear();
        FC_LOGD(kTag, "host lacks %s%s", request.method.c_str(), request.descriptor.c_str());
        return result;
    }

    // Value-initialised, so an argument that is neither string, int nor bool is passed as zero.
    std::vector<jvalue> args(request.args.size());
    std::vector<jobject> locals;
    bool argsReady = true;
    for (std::size_t i = 0; i < request.args.size(); ++i) {
        const HostValue& arg = request.args[i];
        if (const auto* s = std::get_if<std::string>(&arg)) {
            jstring text = newJavaString(env, *s);
            if (!text) {
                argsReady = false;
                break;
            }
            locals.push_back(text);
            args[i].l = text;
        } else if (const auto* n = std::get_if<std::int32_t>(&arg)) {
            args[i].i = *n;
        } else if (const auto* b = std::get_if<bool>(&arg)) {
            args[i].z = *b ? JNI_TRUE : JNI_FALSE;
        }
    }
    // Local references on a thread that was already attached last until it returns to Java or
    // detaches, so repeated calls would pile them up.
    auto releaseArgs = [&] {
        for (jobject local : locals) {
            env->DeleteLocalRef(local);
        }
    };
    if (!argsReady) {
        releaseArgs();
        // The method was found but never ran: Threw also covers a string argument that could not
        // be created.
        result.status = HostCallStatus::Threw;
        return result;
    }

    const jvalue* argv = args.empty() ? nullptr : args.data();
    HostValue value;
    jstring answer = nullptr;
    switch (resultType) {
    case HostType::Void:
        env->CallStaticVoidMethodA(cls, method, argv);
        break;
    case HostType::Int:
        value = std::int32_t(env->CallStaticIntMethodA(cls, method, argv));
        break;
    case HostType::Bool:
        value = env->CallStaticBooleanMethodA(cls, method, argv) != JNI_FALSE;
        break;
    case HostType::String:
        answer = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, argv));
        break;
    }
    // DeleteLocalRef is among the few JNI functions allowed while an exception is pending, so this
    // may precede the check.
    releaseArgs();

    // The answer may be read just after this check: with an exception pending it means nothing,
    // and toUtf8 may not call into JNI.
    if (clearException(env, request.method + request.descriptor)) {
        if (answer) {
            env->DeleteLocalRef(answer);
        }
        result.status = HostCallStatus::Threw;
        return result;
    }
    if (resultType == HostType::String) {
        value = toUtf8(env, answer);
        if (answer) {
            env->DeleteLocalRef(answer);
        }
    }
    result.status = HostCallStatus::Ok;
    result.value = std::move(value);
    return result;
}

} // namespace engine

#endif
