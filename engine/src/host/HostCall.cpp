/*
 * Reads Java method descriptors and ties host values to their types, names and defaults. parse
 * goes from left to right, with takeType stripping one type at a time, and accepts int, boolean,
 * String and, as a result only, void. The helpers switch over the same set of types, so a new type
 * has to be added to each of them and to takeType.
 */
#include "engine/host/HostCall.h"

namespace engine {

namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at the front of `rest`; Void only when `allowVoid`.
std::optional<HostType> takeType(std::string_view& rest, bool allowVoid) {
    if (rest.empty()) {
        return std::nullopt;
    }
    switch (rest.front()) {
    case 'V':
        if (!allowVoid) {
            return std::nullopt;
        }
        rest.remove_prefix(1);
        return HostType::Void;
    case 'I':
        rest.remove_prefix(1);
        return HostType::Int;
    case 'Z':
        rest.remove_prefix(1);
        return HostType::Bool;
    case 'L':
        // When less text is left than the name needs, substr just returns what there is and the
        // comparison fails. Other classes are refused too.
        if (rest.substr(0, kStringType.size()) != kStringType) {
            return std::nullopt;
        }
        rest.remove_prefix(kStringType.size());
        return HostType::String;
    default:
        return std::nullopt;
    }
}

} // namespace

const char* hostTypeName(HostType type) {
    switch (type) {
    case HostType::Void: return "void";
    case HostType::Int: return "int";
    case HostType::Bool: return "boolean";
    case HostType::String: return "String";
    }
    return "?";
}

HostType hostValueType(const HostValue& value) {
    // The cases follow the order of the variant's alternatives, so reordering HostValue would
    // silently change the types reported here.
    switch (value.index()) {
    case 1: return HostType::Int;
    case 2: return HostType::Bool;
    case 3: return HostType::String;
    default: return HostType::Void;
    }
}

HostValue defaultHostValue(HostType type) {
    switch (type) {
    case HostType::Int: return std::int32_t{0};
    case HostType::Bool: return false;
    case HostType::String: return std::string{};
    case HostType::Void: break;
    }
    return std::monostate{};
}

std::string describeHostValue(const HostValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "true" : "false";
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    // A void value shows as "-", which sets it apart from an empty string.
    return "-";
}

// "(ILjava/lang/String;)Z" gives the parameters Int and String and the result Bool, while "(V)V"
// fails because void is no parameter type.
std::optional<HostSignature> HostSignature::parse(std::string_view descriptor) {
    if (descriptor.empty() || descriptor.front() != '(') {
        return std::nullopt;
    }
    std::string_view rest = descriptor.substr(1);
    HostSignature sig;
    while (!rest.empty() && rest.front() != ')') {
        auto type = takeType(rest, false);
        if (!type) {
            return std::nullopt;
        }
        sig.params.push_back(*type);
    }
    // The loop ran out of text without meeting the closing bracket.
    if (rest.empty()) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    auto result = takeType(rest, true);
    // Anything after the result type refuses the descriptor, as in "()II".
    if (!result || !rest.empty()) {
        return std::nullopt;
    }
    sig.result = *result;
    return sig;
}

const char* hostCallStatusName(HostCallStatus status) {
    switch (status) {
    case HostCallStatus::Ok: return "ok";
    case HostCallStatus::Missing: return "missing";
    case HostCallStatus::Threw: return "threw";
    case HostCallStatus::Invalid: return "invalid";
    }
    return "?";
}

} // namespace engine
