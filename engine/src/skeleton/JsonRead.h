#pragma once

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine::skeleton_json {

// Type-checked reads: a member that is missing or of another type gives the fallback, so no
// file can trip the parser's own assertions.

inline const rapidjson::Value* member(const rapidjson::Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

inline bool has(const rapidjson::Value& obj, const char* key) { return member(obj, key) != nullptr; }

inline float number(const rapidjson::Value& obj, const char* key, float fallback) {
    const rapidjson::Value* v = member(obj, key);
    if (!v || !v->IsNumber()) return fallback;
    const double d = v->GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return fallback;
    return static_cast<float>(d);
}

inline int integer(const rapidjson::Value& obj, const char* key, int fallback) {
    const float f = number(obj, key, static_cast<float>(fallback));
    if (f < -1e9f || f > 1e9f) return fallback;
    return static_cast<int>(std::lround(f));
}

inline std::string text(const rapidjson::Value& obj, const char* key, const std::string& fallback = {}) {
    const rapidjson::Value* v = member(obj, key);
    if (!v || !v->IsString()) return fallback;
    return std::string(v->GetString(), v->GetStringLength());
}

inline const rapidjson::Value* array(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = member(obj, key);
    return v && v->IsArray() ? v : nullptr;
}

inline const rapidjson::Value* object(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = member(obj, key);
    return v && v->IsObject() ? v : nullptr;
}

} // namespace engine::skeleton_json
