#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// Typed key-value store kept in one file under the writable folder.
///
/// Values are bool, int, float or string (keys and strings UTF-8). Reads give the default when
/// the key is missing; a read with another type than the stored one is logged and the file kept
/// aside (an int read of a float that is a whole number gives that number). `flush` writes the
/// file atomically, so a crash at any moment leaves either the old or the new content, and keeps
/// the file it replaces as the last-good copy "<file>.last-good". A file that does not read as a
/// whole is salvaged on opening: the entries complete before the damage are kept, the last-good
/// copy fills in what the file no longer holds, the file is moved aside as
/// "<file>.corrupt-<timestamp>" (never deleted) and what was kept is saved back at once.
/// Otherwise nothing is written until `flush`. Main thread only. The file format is described
/// in docs/formats-store.md.
class KeyValueStore {
public:
    using Value = std::variant<bool, int32_t, float, std::string>;

    /// Largest store file, in bytes, read or written (1 MiB). Reading stops there; a save whose
    /// content would be longer is refused. The written form is never longer than a file its
    /// values were read from, so whatever loads can be saved again.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;
    /// Ending of the last-good copy's name.
    static constexpr const char* kLastGoodSuffix = ".last-good";

    /// A complete entry that was dropped, and why.
    struct BadEntry {
        std::string key;
        std::string why;
    };
    /// What reading a store file's text found.
    struct Contents {
        std::map<std::string, Value> values; ///< every complete, well-formed entry read
        std::vector<BadEntry> bad;           ///< complete entries of the wrong shape, dropped
        std::string problem;                 ///< empty when the whole text read; else what stopped the read
        bool whole() const { return problem.empty() && bad.empty(); }
    };

    /// Reads a store text as far as it is sound: a streaming read that stops at the first fault
    /// and keeps every entry completed before it.
    static Contents parse(std::string_view text);
    /// The file content for `values`: compact JSON, keys in byte order, numbers in their
    /// shortest form, so it is never longer than any store text they could be read from.
    static std::vector<uint8_t> serialize(const std::map<std::string, Value>& values);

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

    /// Setters refuse (logged, nothing changed) a key or string that is not valid UTF-8.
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
    std::vector<uint8_t> serialize() const { return serialize(values_); }

    const std::map<std::string, Value>& values() const { return values_; }
    const std::string& filePath() const { return path_; }
    std::string lastGoodPath() const { return path_ + kLastGoodSuffix; }

private:
    void load();
    /// Renames the file to a free "<file>.corrupt-<timestamp>[-n]"; that name, or empty on failure.
    std::string moveAside() const;
    /// A free "<file>.corrupt-<timestamp>[-n]" name.
    std::string asideName() const;
    template <typename T>
    T read(const std::string& key, const T& defaultValue) const;
    /// Logs a read of `key` with another type (once per key) and keeps a copy of the file aside.
    void reportWrongType(const std::string& key, const char* wanted, const std::string& outcome) const;
    bool acceptKey(const std::string& key) const;
    /// "the previous file is kept" or "nothing is saved", for the log of a refused save.
    std::string whatIsKept() const;

    std::string path_;
    std::map<std::string, Value> values_;
    bool corruptFileInPlace_ = false;
    // The file as it was opened is already kept aside (salvaged, or a wrong-typed read).
    mutable bool keptAside_ = false;
    mutable std::set<std::string> wrongTypeReported_;
};

} // namespace engine
