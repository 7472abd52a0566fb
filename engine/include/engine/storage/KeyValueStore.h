#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// Typed key-value store kept in one file under the writable folder.
///
/// Values are bool, int, float or string. Reads give the default when the key is missing or
/// was stored with another type. `flush` writes the file atomically, so a crash at any moment
/// leaves either the old or the new content. A corrupt file (not JSON, or over `kMaxFileBytes`)
/// is moved aside as "<file>.corrupt-<timestamp>" (logged, never deleted) and the store starts
/// empty. A file with some entries of the wrong shape is moved aside the same way, but its
/// well-formed entries are kept and saved back at once. Otherwise nothing is written until
/// `flush`. Main thread only. The file format is described in docs/formats-store.md.
class KeyValueStore {
public:
    using Value = std::variant<bool, int32_t, float, std::string>;

    /// Largest store file read or written (1 MiB); a larger one counts as corrupt.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    /// The process-wide store, in "<writable folder>/UserDefault.json", opened on first use.
    static KeyValueStore& getInstance();
    /// Closes the process-wide store so that the next getInstance reopens it (tests, a new data folder).
    /// Unflushed changes are dropped; references to the old instance become invalid.
    static void resetInstance();

    /// A store in an explicit file (tests).
    explicit KeyValueStore(std::string filePath);

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int32_t value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key) const;

    /// Writes every value to the file; false when writing failed or the content would be over
    /// `kMaxFileBytes` (logged, old file kept).
    bool flush();
    /// The file content `flush` would write.
    std::vector<uint8_t> serialize() const;

    const std::map<std::string, Value>& values() const { return values_; }
    const std::string& filePath() const { return path_; }

private:
    void load();
    /// Renames the file to a free "<file>.corrupt-<timestamp>[-n]"; that name, or empty on failure.
    std::string moveAside() const;
    template <typename T>
    T read(const std::string& key, const T& defaultValue) const {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : defaultValue;
    }

    std::string path_;
    std::map<std::string, Value> values_;
    bool corruptFileInPlace_ = false;
};

} // namespace engine
