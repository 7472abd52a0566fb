#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/AtomicWriteHook.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kTag = "file";

std::atomic<detail::BeforeRenameHook> gBeforeRename{nullptr};

bool isAbsolute(const std::string& name) { return !name.empty() && name.front() == '/'; }

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return join(xdg, "FluffyClinic/");
    if (const char* home = std::getenv("HOME"); home && *home) return join(home, ".local/share/FluffyClinic/");
    std::error_code ec;
    return join(std::filesystem::temp_directory_path(ec).string(), "FluffyClinic/");
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

/// "a FIFO", "a folder", ... for the log.
const char* fileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Most memory reserved up front for a file, whatever size it claims.
constexpr size_t kMostReserved = size_t(64) << 20;

/// A fresh name "<path>.tmp-XXXXXX" with an open file of that name; -1 on failure.
int makeTemporary(const std::string& path, std::string* name) {
    *name = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(name->data(), O_CLOEXEC);
    if (fd >= 0) ::fchmod(fd, 0644); // mkostemp makes it private; saved files are ordinary user files
    return fd;
}

/// Keeps the regular file at `path` also under `copy`: a hard link where the file system has
/// them, else a synced copy of its bytes. Made under a temporary name and renamed, so `copy`
/// always holds a complete file. False (logged) when there was a file that could not be kept.
bool keepPrevious(const std::string& path, const std::string& copy) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true; // nothing to keep
    std::string temp;
    int fd = makeTemporary(path, &temp);
    if (fd < 0) {
        FC_LOGW(kTag, "cannot keep %s as %s: %s", path.c_str(), copy.c_str(), std::strerror(errno));
        return false;
    }
    ::close(fd);
    ::unlink(temp.c_str());
    bool kept = ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (!kept) {
        const auto bytes = FileUtils::readFile(path);
        fd = bytes ? ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) : -1;
        if (fd >= 0) {
            kept = writeAll(fd, bytes->data(), bytes->size()) && ::fsync(fd) == 0;
            kept = ::close(fd) == 0 && kept;
        }
    }
    if (kept) kept = ::rename(temp.c_str(), copy.c_str()) == 0;
    const int err = errno;
    // Also after a rename: one between two names of the same file leaves both in place.
    ::unlink(temp.c_str());
    if (!kept) FC_LOGW(kTag, "cannot keep %s as %s: %s", path.c_str(), copy.c_str(), std::strerror(err));
    return kept;
}

/// Makes the rename itself durable; failure only weakens the guarantee, so it is not an error.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

namespace detail {
BeforeRenameHook setBeforeRenameHook(BeforeRenameHook hook) { return gBeforeRename.exchange(hook); }
} // namespace detail

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchRoot(const std::string& root) { root_ = root; }

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty() || std::find(paths_.begin(), paths_.end(), path) != paths_.end()) return;
    paths_.push_back(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    paths_.clear();
    for (const auto& path : paths) addSearchPath(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (isAbsolute(name)) return isRegularFile(name) ? name : std::string{};
    std::string candidate = join(root_, name);
    if (isRegularFile(candidate)) return candidate;
    for (const auto& path : paths_) {
        candidate = join(isAbsolute(path) ? path : join(root_, path), name);
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::optional<std::vector<uint8_t>> FileUtils::getData(const std::string& name) const {
    const std::string full = fullPathForFilename(name);
    if (full.empty()) {
        FC_LOGE(kTag, "file not found: %s (root \"%s\" and %zu search paths)", name.c_str(), root_.c_str(),
                paths_.size());
        return std::nullopt;
    }
    auto bytes = readFile(full);
    if (!bytes) FC_LOGE(kTag, "cannot read %s", full.c_str());
    return bytes;
}

std::optional<std::string> FileUtils::getString(const std::string& name) const {
    auto bytes = getData(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string FileUtils::peekWritablePath() const { return writable_.empty() ? defaultWritablePath() : writable_; }

std::string FileUtils::getWritablePath() const {
    const std::string path = peekWritablePath();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) FC_LOGE(kTag, "cannot create the writable folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) { writable_ = withSlash(path); }

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path, size_t maxBytes) {
    // The kind is looked at before opening: opening a FIFO for reading waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) FC_LOGE(kTag, "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        FC_LOGE(kTag, "cannot read %s: it is %s, not a regular file", path.c_str(), fileKind(st.st_mode));
        return std::nullopt;
    }
    // Non-blocking, in case something else took the name since: the open never waits.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        FC_LOGE(kTag, "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        FC_LOGE(kTag, "cannot read %s: not a regular file", path.c_str());
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[64 * 1024];
    bool failed = false;
    try {
        // The size is only a hint (the file may change); a sparse giant is not reserved whole.
        bytes.reserve(std::min({static_cast<size_t>(st.st_size), maxBytes, kMostReserved}));
        while (bytes.size() < maxBytes) {
            const ssize_t n = ::read(fd, buffer, std::min(sizeof(buffer), maxBytes - bytes.size()));
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                FC_LOGE(kTag, "cannot read %s: %s", path.c_str(), std::strerror(errno));
                failed = true;
                break;
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
    } catch (const std::bad_alloc&) {
        FC_LOGE(kTag, "cannot read %s: out of memory", path.c_str());
        failed = true;
    }
    ::close(fd);
    if (failed) return std::nullopt;
    return bytes;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                    const std::string& keepPreviousAs) {
    // A unique random name: a fixed pid-based one could collide with a file left by a crashed
    // run whose pid is reused, and every later save would fail.
    std::string temp;
    const int fd = makeTemporary(path, &temp);
    if (fd < 0) {
        FC_LOGE(kTag, "cannot write %s: creating a temporary file: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* step = nullptr;
    int err = 0;
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        step = "write";
        err = errno;
    } else if (::fsync(fd) != 0) {
        step = "fsync";
        err = errno;
    }
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    // The new content is complete and synced before the old file is kept and replaced.
    if (!step && !keepPreviousAs.empty()) keepPrevious(path, keepPreviousAs);
    if (!step) {
        const detail::BeforeRenameHook hook = gBeforeRename.load();
        if (hook && !hook(temp.c_str(), path.c_str())) {
            step = "rename (test hook)";
            err = ECANCELED;
        } else if (::rename(temp.c_str(), path.c_str()) != 0) {
            step = "rename";
            err = errno;
        }
    }
    if (step) {
        ::unlink(temp.c_str());
        FC_LOGE(kTag, "cannot write %s: %s failed: %s (old content kept)", path.c_str(), step, std::strerror(err));
        return false;
    }
    syncFolder(parentFolder(path));
    return true;
}

} // namespace engine
