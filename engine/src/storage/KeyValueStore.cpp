#include "engine/storage/KeyValueStore.h"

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

/// Fills `out` from the file's text; an empty string on success, else what is wrong.
std::string parseStore(const std::vector<uint8_t>& bytes, std::map<std::string, KeyValueStore::Value>* out) {
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (doc.HasParseError()) {
        return Log::format("not JSON: %s at byte %zu", rapidjson::GetParseError_En(doc.GetParseError()),
                           doc.GetErrorOffset());
    }
    if (!doc.IsObject()) return "the top level is not an object";
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        KeyValueStore::Value value;
        if (!parseEntry(it->value, &value)) return "entry \"" + key + "\" has a wrong shape";
        (*out)[std::move(key)] = std::move(value);
    }
    return {};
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
    auto bytes = FileUtils::readFile(path_);
    std::string problem;
    if (!bytes) problem = "cannot be read";
    else problem = parseStore(*bytes, &values_);
    if (problem.empty()) return;
    values_.clear();
    const std::string aside = moveAside();
    if (aside.empty()) {
        corruptFileInPlace_ = true;
        FC_LOGE(kTag, "store %s is corrupt (%s) and could not be moved aside; starting from defaults",
                path_.c_str(), problem.c_str());
    } else {
        FC_LOGE(kTag, "store %s is corrupt (%s); kept as %s, starting from defaults", path_.c_str(),
                problem.c_str(), aside.c_str());
    }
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
    // A corrupt file that could not be renamed is never overwritten: retry, else refuse.
    if (corruptFileInPlace_) {
        if (moveAside().empty()) {
            FC_LOGE(kTag, "not saving %s: the corrupt file there could not be kept aside", path_.c_str());
            return false;
        }
        corruptFileInPlace_ = false;
    }
    if (!FileUtils::writeFileAtomically(path_, serialize())) {
        FC_LOGE(kTag, "cannot save %s; the previous file is kept", path_.c_str());
        return false;
    }
    return true;
}

} // namespace engine
