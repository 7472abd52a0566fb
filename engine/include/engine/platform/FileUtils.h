#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Finds asset files through search paths and knows the writable folder.
///
/// A relative name is looked up under the root first, then under each added search path in the
/// order they were added (each relative to the root unless absolute). Absolute names are used as is.
class FileUtils {
public:
    static FileUtils& getInstance();

    void setSearchRoot(const std::string& root);
    const std::string& getSearchRoot() const { return root_; }
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }

    /// Full path of an existing file found through the search paths; empty when not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    /// The file's bytes; nullopt when it is missing or cannot be read (logged).
    std::optional<std::vector<uint8_t>> getData(const std::string& name) const;
    std::optional<std::string> getString(const std::string& name) const;

    /// Folder for saved data, ending with '/'. Created on demand.
    std::string getWritablePath() const;
    /// The folder getWritablePath answers, without creating it.
    std::string peekWritablePath() const;
    void setWritablePath(const std::string& path);

    /// Reads a file by real path, at most `maxBytes` of it; nullopt on failure. Only a regular
    /// file is opened (a FIFO, device or folder is refused and logged, never waited on).
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path,
                                                        size_t maxBytes = std::numeric_limits<size_t>::max());
    /// Writes a file atomically: temporary file in the same folder, flush, fsync, rename, fsync
    /// of the folder. With `keepPreviousAs`, the file being replaced is first kept under that
    /// name (a hard link, or a synced copy where links are not possible), so both names always
    /// hold a complete file; failing to keep it is logged and does not stop the write.
    static bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                    const std::string& keepPreviousAs = {});

private:
    FileUtils() = default;
    std::string root_;
    std::vector<std::string> paths_;
    std::string writable_;
};

} // namespace engine
