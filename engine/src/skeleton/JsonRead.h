#pragma once

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// A boolean as the format writes it: true or false, the strings "true" and "false", a number
/// (0 is false) or null (false); empty for anything else.
inline std::optional<bool> booleanValue(const rapidjson::Value& v) {
    if (v.IsBool()) return v.GetBool();
    if (v.IsNull()) return false;
    if (v.IsNumber()) return v.GetDouble() != 0.0;
    if (v.IsString()) {
        const std::string_view s(v.GetString(), v.GetStringLength());
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return std::nullopt;
}

/// A boolean member; missing gives the fallback, and so does a value that is no boolean in any
/// of the format's ways, with a warning naming `where`.
inline bool boolean(const rapidjson::Value& obj, const char* key, bool fallback, const std::string& where) {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return fallback;
    if (const std::optional<bool> b = booleanValue(*v)) return *b;
    FC_LOGW("skeleton", "%s: \"%s\" is not a boolean; taken as %s", where.c_str(), key, fallback ? "true" : "false");
    return fallback;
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

// Parses a whole file into `doc` (its exact length: a NUL byte or anything but whitespace after
// the value is refused); a broken one is logged under `tag` with where it breaks.
inline bool parseDocument(rapidjson::Document& doc, std::string_view json, const std::string& file, const char* tag) {
    const std::string problem = ::engine::json::parseWhole<rapidjson::kParseIterativeFlag>(doc, json);
    if (problem.empty()) return true;
    FC_LOGE(tag, "%s: %s", file.c_str(), problem.c_str());
    return false;
}

// Reads a file through FileUtils and parses it with Data::parse; a missing file is logged as
// "<what> file unavailable".
template <class Data>
std::optional<Data> loadJsonFile(const std::string& name, const char* what, const char* tag) {
    auto text = FileUtils::getInstance().getString(name);
    if (!text) {
        FC_LOGE(tag, "%s file unavailable: %s", what, name.c_str());
        return std::nullopt;
    }
    return Data::parse(*text, name);
}

// The first entry called `name`, or null.
template <class T>
const T* findByName(const std::vector<T>& list, std::string_view name) {
    for (const T& entry : list)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The index of the first entry called `name`, or -1.
template <class T>
int indexByName(const std::vector<T>& list, std::string_view name) {
    const T* entry = findByName(list, name);
    return entry ? static_cast<int>(entry - list.data()) : -1;
}

} // namespace engine::skeleton_json
