#pragma once

#include <cstdint>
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

    /// Reads a whole file by real path; nullopt on failure.
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);
    /// Writes a file atomically: temporary file in the same folder, flush, fsync, rename.
    static bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

private:
    FileUtils() = default;
    std::string root_;
    std::vector<std::string> paths_;
    std::string writable_;
};

} // namespace engine
