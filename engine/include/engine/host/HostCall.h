#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// The Java types a host call can pass or return.
enum class HostType { Void, Int, Bool, String };

const char* hostTypeName(HostType type);

/// An argument or answer of a host call: nothing (void), a Java int, a Java boolean or a text
/// (UTF-8; a null Java string arrives as an empty text).
using HostValue = std::variant<std::monostate, std::int32_t, bool, std::string>;

HostType hostValueType(const HostValue& value);
/// The answer a call of this result type gives when the host fails: nothing, 0, false, "".
HostValue defaultHostValue(HostType type);
/// Short readable form for logs and dumps: `-`, `42`, `true`, or the text itself.
std::string describeHostValue(const HostValue& value);

/// A JNI method descriptor restricted to what the bridge can carry: parameters I, Z and
/// Ljava/lang/String;, result V, I, Z or Ljava/lang/String;.
struct HostSignature {
    std::vector<HostType> params;
    HostType result = HostType::Void;

    /// Parses "(Ljava/lang/String;I)Z" and the like; nullopt for anything else.
    static std::optional<HostSignature> parse(std::string_view descriptor);
};

/// What happened to one call.
enum class HostCallStatus {
    Ok,      ///< the host ran the method; `value` is its answer
    Missing, ///< the host lacks the method (or there is no host); nothing ran
    Threw,   ///< the method ran and threw; `value` is the default answer
    Invalid, ///< the call itself was malformed (descriptor, arguments); nothing ran
};

const char* hostCallStatusName(HostCallStatus status);

/// One call as a backend receives it; `args` already match `signature.params`.
struct HostCallRequest {
    std::string method;
    std::string descriptor;
    HostSignature signature;
    std::vector<HostValue> args;
};

/// A call's outcome; `value` always has the signature's result type.
struct HostCallResult {
    HostCallStatus status = HostCallStatus::Missing;
    HostValue value;

    /// True when the host had the method (it ran, even if it threw).
    bool found() const { return status == HostCallStatus::Ok || status == HostCallStatus::Threw; }
};

} // namespace engine
