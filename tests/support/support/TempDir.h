#pragma once

#include <filesystem>
#include <string>

namespace fctest {

/// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    /// Writes `content` to a file below the folder (creating sub-folders) and returns its path.
    std::filesystem::path write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path path_;
};

/// The whole file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

/// Path of a file among the shared real-world sample files (../shared/formats/...).
std::filesystem::path sharedFormat(const std::string& relative);
/// Path below the project's source tree.
std::filesystem::path sourcePath(const std::string& relative);

} // namespace fctest
