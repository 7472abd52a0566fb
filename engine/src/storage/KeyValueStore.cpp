#include "engine/storage/KeyValueStore.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/writer.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace engine {

namespace {

constexpr const char* kTag = "storage";
constexpr const char* kFileName = "UserDefault.json";
// Non-finite floats are kept as NaN / Infinity / -Infinity (a common JSON extension). The
// iterative parser keeps a deeply nested broken file from overflowing the stack.
constexpr unsigned kParseFlags = rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag;
constexpr unsigned kWriteFlags = rapidjson::kWriteNanAndInfFlag;
// Bad entries named in the log; the rest are only counted.
constexpr size_t kMaxNamedBadEntries = 10;

struct Instance {
    std::mutex mutex;
    std::unique_ptr<KeyValueStore> store;
};

Instance& instance() {
    static Instance s;
    return s;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

/// Parses one `{"type": ..., "value": ...}` entry; false when its shape is wrong.
bool parseEntry(const rapidjson::Value& entry, KeyValueStore::Value* out) {
    if (!entry.IsObject()) return false;
    auto type = entry.FindMember("type");
    auto value = entry.FindMember("value");
    if (type == entry.MemberEnd() || value == entry.MemberEnd() || !type->value.IsString()) return false;
    const std::string name(type->value.GetString(), type->value.GetStringLength());
    const rapidjson::Value& v = value->value;
    if (name == "bool" && v.IsBool()) *out = v.GetBool();
    else if (name == "int" && v.IsInt()) *out = static_cast<int32_t>(v.GetInt());
    else if (name == "float" && v.IsNumber()) *out = static_cast<float>(v.GetDouble());
    else if (name == "string" && v.IsString()) *out = std::string(v.GetString(), v.GetStringLength());
    else return false;
    return true;
}

/// What reading a file found: the well-formed entries go to `out`; `problem` is empty when the
/// whole file was good, `badKeys` names the entries that were dropped (the file itself was fine).
struct ParseResult {
    std::string problem;
    std::vector<std::string> badKeys;
};

ParseResult parseStore(const std::vector<uint8_t>& bytes, std::map<std::string, KeyValueStore::Value>* out) {
    ParseResult result;
    rapidjson::Document doc;
    result.problem = json::parseWhole<kParseFlags>(
        doc, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!result.problem.empty()) return result;
    if (!doc.IsObject()) {
        result.problem = "the top level is not an object";
        return result;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        KeyValueStore::Value value;
        if (!parseEntry(it->value, &value)) {
            result.badKeys.push_back(std::move(key));
            continue;
        }
        (*out)[std::move(key)] = std::move(value);
    }
    return result;
}

/// `"a", "b", "c" and 4 more` for the log.
std::string quotedKeys(const std::vector<std::string>& keys) {
    std::string list;
    for (size_t i = 0; i < keys.size() && i < kMaxNamedBadEntries; ++i) {
        if (i > 0) list += ", ";
        list += "\"" + keys[i] + "\"";
    }
    if (keys.size() > kMaxNamedBadEntries) list += Log::format(" and %zu more", keys.size() - kMaxNamedBadEntries);
    return list;
}

/// Size of the file at `path`, or -1 when it cannot be looked at.
long long fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

template <typename Writer>
void writeEntry(Writer& w, const KeyValueStore::Value& value) {
    w.StartObject();
    w.Key("type");
    if (const bool* b = std::get_if<bool>(&value)) {
        w.String("bool");
        w.Key("value");
        w.Bool(*b);
    } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
        w.String("int");
        w.Key("value");
        w.Int(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
        w.String("float");
        w.Key("value");
        w.Double(static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        w.String("string");
        w.Key("value");
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), true);
    }
    w.EndObject();
}

} // namespace

KeyValueStore& KeyValueStore::getInstance() {
    Instance& s = instance();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.store) s.store = std::make_unique<KeyValueStore>(FileUtils::getInstance().getWritablePath() + kFileName);
    return *s.store;
}

void KeyValueStore::resetInstance() {
    Instance& s = instance();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.store.reset();
}

KeyValueStore::KeyValueStore(std::string filePath) : path_(std::move(filePath)) { load(); }

/// Removes temporary files an interrupted flush left beside the store; they never held saved state.
static void removeLeftoverTemporaries(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code removeError;
            std::filesystem::remove(it->path(), removeError);
        }
    }
}

void KeyValueStore::load() {
    values_.clear();
    removeLeftoverTemporaries(path_);
    if (!pathExists(path_)) return;
    ParseResult found;
    // The size is looked at before reading: a huge file costs many times its size in memory.
    if (const long long size = fileSize(path_); size > static_cast<long long>(kMaxFileBytes)) {
        found.problem = Log::format("%lld bytes is over the limit of %zu", size, kMaxFileBytes);
    } else if (auto bytes = FileUtils::readFile(path_); !bytes) {
        found.problem = "cannot be read";
    } else {
        found = parseStore(*bytes, &values_);
    }
    if (found.problem.empty() && found.badKeys.empty()) return;
    if (!found.problem.empty()) values_.clear();
    const std::string aside = moveAside();
    if (!found.problem.empty()) {
        if (aside.empty()) {
            corruptFileInPlace_ = true;
            FC_LOGE(kTag, "store %s is corrupt (%s) and could not be moved aside; starting from defaults",
                    path_.c_str(), found.problem.c_str());
        } else {
            FC_LOGE(kTag, "store %s is corrupt (%s); kept as %s, starting from defaults", path_.c_str(),
                    found.problem.c_str(), aside.c_str());
        }
        return;
    }
    // Only some entries are bad: the others are the player's progress and are kept.
    const std::string bad = quotedKeys(found.badKeys);
    if (aside.empty()) {
        corruptFileInPlace_ = true;
        FC_LOGE(kTag,
                "store %s is partly corrupt: %zu entries of the wrong shape dropped (%s), %zu kept; the file "
                "could not be moved aside",
                path_.c_str(), found.badKeys.size(), bad.c_str(), values_.size());
        return;
    }
    FC_LOGE(kTag, "store %s is partly corrupt: %zu entries of the wrong shape dropped (%s), %zu kept; kept as %s",
            path_.c_str(), found.badKeys.size(), bad.c_str(), values_.size(), aside.c_str());
    // The file is gone from its place now: save what was kept at once, so that a run that ends
    // before the next flush does not lose it.
    if (!values_.empty()) flush();
}

std::string KeyValueStore::moveAside() const {
    const std::string base = path_ + ".corrupt-" + timestamp();
    std::string target = base;
    for (int n = 1; pathExists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        FC_LOGE(kTag, "cannot rename %s to %s: %s", path_.c_str(), target.c_str(), std::strerror(errno));
        return {};
    }
    return target;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    return read<bool>(key, defaultValue);
}

int32_t KeyValueStore::getIntegerForKey(const std::string& key, int32_t defaultValue) const {
    return read<int32_t>(key, defaultValue);
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
    return read<float>(key, defaultValue);
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    return read<std::string>(key, defaultValue);
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { values_[key] = value; }
void KeyValueStore::setIntegerForKey(const std::string& key, int32_t value) { values_[key] = value; }
void KeyValueStore::setFloatForKey(const std::string& key, float value) { values_[key] = value; }
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) { values_[key] = value; }
void KeyValueStore::deleteValueForKey(const std::string& key) { values_.erase(key); }
bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::vector<uint8_t> KeyValueStore::serialize() const {
    using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, kWriteFlags>;
    // One entry per line keeps the file readable and diffable.
    std::string text = "{";
    const char* separator = "\n  ";
    for (const auto& [key, value] : values_) {
        rapidjson::StringBuffer keyBuffer;
        Writer keyWriter(keyBuffer);
        keyWriter.String(key.data(), static_cast<rapidjson::SizeType>(key.size()), true);
        rapidjson::StringBuffer entryBuffer;
        Writer entryWriter(entryBuffer);
        writeEntry(entryWriter, value);
        text.append(separator).append(keyBuffer.GetString(), keyBuffer.GetSize());
        text.append(": ").append(entryBuffer.GetString(), entryBuffer.GetSize());
        separator = ",\n  ";
    }
    text += values_.empty() ? "}\n" : "\n}\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool KeyValueStore::flush() {
    std::vector<uint8_t> content = serialize();
    // A file over the limit would be refused when read back.
    if (content.size() > kMaxFileBytes) {
        FC_LOGE(kTag, "not saving %s: %zu bytes is over the limit of %zu; the previous file is kept", path_.c_str(),
                content.size(), kMaxFileBytes);
        return false;
    }
    // A corrupt file that could not be renamed is never overwritten: retry, else refuse.
    if (corruptFileInPlace_) {
        if (moveAside().empty()) {
            FC_LOGE(kTag, "not saving %s: the corrupt file there could not be kept aside", path_.c_str());
            return false;
        }
        corruptFileInPlace_ = false;
    }
    if (!FileUtils::writeFileAtomically(path_, content)) {
        FC_LOGE(kTag, "cannot save %s; the previous file is kept", path_.c_str());
        return false;
    }
    return true;
}

} // namespace engine
