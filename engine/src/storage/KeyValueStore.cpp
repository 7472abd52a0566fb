#include "engine/storage/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/Utf8.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>

#include <sys/stat.h>

namespace engine {

namespace {

constexpr const char* kTag = "storage";
constexpr const char* kFileName = "UserDefault.json";
// Keys named in one log line; the rest are only counted.
constexpr size_t kMaxNamedKeys = 10;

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

/// A key as the log shows it: control characters and bytes of broken UTF-8 as \xNN.
std::string printable(const std::string& key) {
    const bool utf8 = findInvalidUtf8(key) == std::string::npos;
    std::string out;
    for (const char c : key) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f || (!utf8 && b >= 0x80)) {
            out += Log::format("\\x%02x", b);
        } else {
            out += c;
        }
    }
    return out;
}

/// `"a", "b", "c" and 4 more` for the log.
std::string quotedKeys(const std::vector<std::string>& keys) {
    std::string list;
    for (size_t i = 0; i < keys.size() && i < kMaxNamedKeys; ++i) {
        if (i > 0) list += ", ";
        list.append("\"").append(printable(keys[i])).append("\"");
    }
    if (keys.size() > kMaxNamedKeys) list += Log::format(" and %zu more", keys.size() - kMaxNamedKeys);
    return list;
}

/// `"a" (why), "b" (why) and 4 more` for the log.
std::string describeBad(const std::vector<KeyValueStore::BadEntry>& bad) {
    std::string list;
    for (size_t i = 0; i < bad.size() && i < kMaxNamedKeys; ++i) {
        if (i > 0) list += ", ";
        list.append("\"").append(printable(bad[i].key)).append("\" (").append(bad[i].why).append(")");
    }
    if (bad.size() > kMaxNamedKeys) list += Log::format(" and %zu more", bad.size() - kMaxNamedKeys);
    return list;
}

/// What opening one store file found.
struct FileRead {
    bool exists = false;
    KeyValueStore::Contents contents;
};

/// Reads a store file, at most the size limit of it. Anything but a regular file is not opened.
FileRead readStoreFile(const std::string& path) {
    FileRead found;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            found.exists = true;
            found.contents.problem = Log::format("cannot be looked at: %s", std::strerror(errno));
        }
        return found;
    }
    found.exists = true;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        found.contents.problem = S_ISFIFO(st.st_mode)  ? "it is a FIFO, not a regular file"
                                 : S_ISDIR(st.st_mode) ? "it is a folder, not a regular file"
                                                       : "it is not a regular file";
        return found;
    }
    // One byte past the limit tells a file over it; more is never read.
    auto bytes = FileUtils::readFile(path, KeyValueStore::kMaxFileBytes + 1);
    if (!bytes) {
        found.contents.problem = "cannot be read";
        return found;
    }
    const bool over = bytes->size() > KeyValueStore::kMaxFileBytes;
    if (over) bytes->resize(KeyValueStore::kMaxFileBytes);
    found.contents = KeyValueStore::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (over) {
        found.contents.problem = Log::format("%lld bytes is over the limit of %zu; read up to the limit%s%s",
                                             static_cast<long long>(st.st_size), KeyValueStore::kMaxFileBytes,
                                             found.contents.problem.empty() ? "" : ", where it is ",
                                             found.contents.problem.c_str());
    }
    return found;
}

/// Bytes an entry adds to the written file (with its separating comma).
size_t writtenBytes(const std::string& key, const KeyValueStore::Value& value) {
    return KeyValueStore::serialize({{key, value}}).size() - 1;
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
    FileRead primary = readStoreFile(path_);
    if (primary.exists && primary.contents.whole()) {
        values_ = std::move(primary.contents.values);
        return;
    }
    FileRead copy = readStoreFile(lastGoodPath());
    if (!primary.exists) {
        if (!copy.exists) return; // a new store
        // Only a run that ended between keeping a damaged file aside and saving what was kept
        // leaves the copy alone.
        values_ = std::move(copy.contents.values);
        FC_LOGW(kTag, "store %s is missing; read %zu entries from its last-good copy %s%s", path_.c_str(),
                values_.size(), lastGoodPath().c_str(), copy.contents.whole() ? "" : " (itself damaged)");
        if (!values_.empty()) flush();
        return;
    }

    // Salvage: the entries read before the damage, then what the copy holds beyond them, as far
    // as it all can still be saved.
    Contents& damaged = primary.contents;
    values_ = std::move(damaged.values);
    size_t written = serialize().size();
    std::vector<std::string> filled, notFilled;
    // A text cut by the size limit may lack only its closing brace: what it held whole can be a
    // byte more than the limit when written.
    while (written > kMaxFileBytes) {
        const auto last = std::prev(values_.end());
        written -= writtenBytes(last->first, last->second);
        notFilled.push_back(last->first);
        values_.erase(last);
    }
    for (auto& [key, value] : copy.contents.values) {
        if (values_.count(key)) continue;
        const size_t more = writtenBytes(key, value);
        if (written + more > kMaxFileBytes) {
            notFilled.push_back(key);
            continue;
        }
        written += more;
        filled.push_back(key);
        values_.emplace(key, std::move(value));
    }
    std::vector<std::string> lost;
    for (const BadEntry& entry : damaged.bad)
        if (!values_.count(entry.key)) lost.push_back(entry.key);
    lost.insert(lost.end(), notFilled.begin(), notFilled.end());

    std::string report = Log::format("store %s is damaged (%s)", path_.c_str(),
                                     damaged.problem.empty() ? "entries of the wrong shape" : damaged.problem.c_str());
    report += Log::format("; %zu entries read", values_.size() - filled.size());
    if (!damaged.bad.empty()) report += "; dropped " + describeBad(damaged.bad);
    if (!copy.exists) {
        report += "; there is no last-good copy";
    } else if (!filled.empty()) {
        report += Log::format("; %zu filled in from the last-good copy %s: %s", filled.size(), lastGoodPath().c_str(),
                              quotedKeys(filled).c_str());
    } else {
        report += "; the last-good copy adds nothing";
    }
    if (copy.exists && !copy.contents.whole()) report += " (the copy is damaged too: " + copy.contents.problem + ")";
    if (!lost.empty()) report += "; lost: " + quotedKeys(lost);
    if (!damaged.problem.empty()) report += "; whatever the file held after the damage and the copy lacks is lost";

    const std::string aside = moveAside();
    if (aside.empty()) {
        corruptFileInPlace_ = true;
        FC_LOGE(kTag, "%s; the file could not be moved aside and is not overwritten", report.c_str());
        return;
    }
    keptAside_ = true;
    FC_LOGE(kTag, "%s; kept as %s", report.c_str(), aside.c_str());
    // The file is gone from its place now: save what was kept at once, so that a run that ends
    // before the next flush does not lose it.
    if (!values_.empty()) flush();
}

std::string KeyValueStore::asideName() const {
    const std::string base = path_ + ".corrupt-" + timestamp();
    std::string target = base;
    for (int n = 1; pathExists(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

std::string KeyValueStore::moveAside() const {
    const std::string target = asideName();
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        FC_LOGE(kTag, "cannot rename %s to %s: %s", path_.c_str(), target.c_str(), std::strerror(errno));
        return {};
    }
    return target;
}

namespace {

const char* typeName(const KeyValueStore::Value& value) {
    switch (value.index()) {
    case 0: return "a bool";
    case 1: return "an int";
    case 2: return "a float";
    default: return "a string";
    }
}

template <typename T>
const char* wantedName() {
    if constexpr (std::is_same_v<T, bool>) return "a bool";
    else if constexpr (std::is_same_v<T, int32_t>) return "an int";
    else if constexpr (std::is_same_v<T, float>) return "a float";
    else return "a string";
}

} // namespace

template <typename T>
T KeyValueStore::read(const std::string& key, const T& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    if constexpr (std::is_same_v<T, int32_t>) {
        // A float that is exactly a whole number in range is that number.
        if (const float* f = std::get_if<float>(&it->second);
            f && std::isfinite(*f) && *f == std::trunc(*f) && *f >= -2147483648.f && *f < 2147483648.f) {
            const auto whole = static_cast<int32_t>(*f);
            reportWrongType(key, wantedName<T>(), Log::format("read as %d", static_cast<int>(whole)));
            return whole;
        }
    }
    reportWrongType(key, wantedName<T>(), "the default is used");
    return defaultValue;
}

void KeyValueStore::reportWrongType(const std::string& key, const char* wanted, const std::string& outcome) const {
    if (!wrongTypeReported_.insert(key).second) return;
    std::string kept;
    // The file as it holds the value is kept aside once, before a save writes over it.
    if (!keptAside_) {
        if (auto bytes = FileUtils::readFile(path_, kMaxFileBytes); bytes && !bytes->empty()) {
            const std::string target = asideName();
            if (FileUtils::writeFileAtomically(target, *bytes)) {
                keptAside_ = true;
                kept = "; the file is kept as " + target;
            }
        }
    }
    FC_LOGE(kTag, "store %s: \"%s\" holds %s where %s is read; %s%s", path_.c_str(), printable(key).c_str(),
            typeName(values_.at(key)), wanted, outcome.c_str(), kept.c_str());
}

bool KeyValueStore::acceptKey(const std::string& key) const {
    if (findInvalidUtf8(key) == std::string::npos) return true;
    FC_LOGE(kTag, "store %s: key \"%s\" is not UTF-8; not stored", path_.c_str(), printable(key).c_str());
    return false;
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

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    if (acceptKey(key)) values_[key] = value;
}
void KeyValueStore::setIntegerForKey(const std::string& key, int32_t value) {
    if (acceptKey(key)) values_[key] = value;
}
void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    if (acceptKey(key)) values_[key] = value;
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    if (!acceptKey(key)) return;
    if (const size_t at = findInvalidUtf8(value); at != std::string::npos) {
        FC_LOGE(kTag, "store %s: the string for \"%s\" is not UTF-8 (byte %zu); not stored", path_.c_str(),
                printable(key).c_str(), at);
        return;
    }
    values_[key] = value;
}
void KeyValueStore::deleteValueForKey(const std::string& key) { values_.erase(key); }
bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::string KeyValueStore::whatIsKept() const {
    return pathExists(path_) ? "the previous file is kept" : "nothing is saved";
}

bool KeyValueStore::flush() {
    std::vector<uint8_t> content = serialize();
    // A file over the limit would not be read back whole.
    if (content.size() > kMaxFileBytes) {
        FC_LOGE(kTag, "not saving %s: %zu bytes is over the limit of %zu; %s", path_.c_str(), content.size(),
                kMaxFileBytes, whatIsKept().c_str());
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
    // Only a file that reads whole becomes the last-good copy; a damaged one leaves the copy as it is.
    const FileRead current = readStoreFile(path_);
    const std::string keep = current.exists && current.contents.whole() ? lastGoodPath() : std::string();
    if (!FileUtils::writeFileAtomically(path_, content, keep)) {
        FC_LOGE(kTag, "cannot save %s; %s", path_.c_str(), whatIsKept().c_str());
        return false;
    }
    return true;
}

} // namespace engine
