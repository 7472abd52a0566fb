#pragma once

#include "engine/host/HostBackend.h"

#include <jni.h>

#include <mutex>
#include <string>
#include <string_view>

namespace engine {

/// The host's real Java side: static methods of one helper class, called through JNI.
///
/// Any thread may call; a thread the JVM does not know is attached for the call and detached
/// after it. The class is looked up once and held as a global reference (looked up again on a
/// later call if it was not found at first, e.g. before the host's class loader was ready).
/// A method that cannot be found is Missing; a pending Java exception after a lookup or a call
/// is logged and cleared, and a throwing method gives the default answer. Every local reference
/// is released before the call returns.
class JniHostBackend : public HostBackend {
public:
    /// `className` in JNI form, e.g. "org/fluffyclinic/engine/EngineHelper".
    JniHostBackend(JavaVM* vm, std::string className);
    ~JniHostBackend() override;
    JniHostBackend(const JniHostBackend&) = delete;
    JniHostBackend& operator=(const JniHostBackend&) = delete;

    HostCallResult call(const HostCallRequest& request) override;

    /// True once the helper class has been found.
    bool hasClass() const;

    /// A new local Java string holding `utf8` (built from UTF-16, so NUL and emoji survive);
    /// null only when the JVM is out of memory (its exception is then cleared and logged).
    static jstring newJavaString(JNIEnv* env, std::string_view utf8);
    /// The text of a Java string; null gives "".
    static std::string toUtf8(JNIEnv* env, jstring text);
    /// Logs and clears a pending Java exception; true if there was one.
    static bool clearException(JNIEnv* env, std::string_view context);

private:
    jclass findClass(JNIEnv* env);

    JavaVM* vm_;
    std::string className_;
    jclass class_ = nullptr; // global reference, guarded by mutex_
    bool classMissingReported_ = false;
    mutable std::mutex mutex_;
};

} // namespace engine
