#include "engine/store/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine::Files {
namespace {
namespace fs = std::filesystem;

std::string ErrnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

bool Fail(const std::string& path, const std::string& why, std::string* error) {
    Log::Error("[Files] Could not write " + path + ": " + why);
    if (error) *error = why;
    return false;
}

void Close(int fd) {
    // A close interrupted by a signal has still released the descriptor on Linux; never retry it.
    ::close(fd);
}

// Writes `bytes` to a new temporary file next to `path` and flushes it to the device. On failure
// nothing is left behind and the reason is in `why`.
bool WriteTemporary(const std::string& path, std::string_view bytes, std::string& tmp, std::string& why) {
    fs::path target(path);
    std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") {
        why = "not a file name";
        return false;
    }
    std::string dir = target.parent_path().string();
    if (dir.empty()) dir = ".";

    // A name of our own in the same folder, so the final rename stays on one file system.
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tmp = dir + "/" + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        int e = errno;
        if (e != EEXIST || attempt >= 64) {
            why = "cannot create " + tmp + ": " + ErrnoText(e);
            return false;
        }
    }

    auto abandon = [&](const std::string& reason) {
        if (fd >= 0) Close(fd);
        ::unlink(tmp.c_str());
        why = reason;
        return false;
    };

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return abandon("write failed: " + ErrnoText(errno));
        }
        if (w == 0) return abandon("write made no progress");
        p += w;
        left -= static_cast<size_t>(w);
    }
    if (::fsync(fd) != 0) return abandon("flush to disk failed: " + ErrnoText(errno));
    int fdCopy = fd;
    fd = -1;
    if (::close(fdCopy) != 0) return abandon("close failed: " + ErrnoText(errno));
    return true;
}

// The new name itself must reach the disk too. The file is already in place, so a folder that
// cannot be flushed (some file systems refuse) is only worth a warning.
void FlushFolderOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0)
        Log::Warning("[Files] Could not flush the folder " + dir + ": " + ErrnoText(errno));
    if (dfd >= 0) Close(dfd);
}

// Renames `from` to the first free "<path>.corrupt-<stamp>[-n]"; the new name, or empty (logged).
std::string RenameAside(const std::string& from, const std::string& path) {
    DateTime now = Clock::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    std::string base = path + ".corrupt-" + stamp;
    for (int n = 0; n < 10000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        // Refuses to replace an existing name, without a gap between the check and the rename.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
        int e = errno;
        if (e == EEXIST) continue;
        if (e == EINVAL || e == ENOSYS) {  // a file system without that rename: check, then rename
            if (Exists(candidate)) continue;
            if (::rename(from.c_str(), candidate.c_str()) == 0) return candidate;
            e = errno;
        }
        Log::Error("[Files] Could not move " + path + " aside to " + candidate + ": " + ErrnoText(e));
        return {};
    }
    Log::Error("[Files] Could not move " + path + " aside: every name is taken");
    return {};
}
}  // namespace

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    if (error) error->clear();
    std::string tmp, why;
    if (!WriteTemporary(path, bytes, tmp, why)) return Fail(path, why, error);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        why = "rename failed: " + ErrnoText(errno);
        ::unlink(tmp.c_str());
        return Fail(path, why, error);
    }
    FlushFolderOf(path);
    return true;
}

bool ReadAll(const std::string& path, std::string& out) {
    out.clear();
    // Checked before the open, which would wait for a writer on a FIFO and may act on a device.
    if (!IsRegularFile(path)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) out.resize(out.size() + 4096);  // the file may have grown
        ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            Close(fd);
            out.clear();
            return false;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    Close(fd);
    out.resize(got);
    return true;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        Log::Error("[Files] Could not delete " + path + ": " + ec.message());
        return false;
    }
    return true;
}

std::string MoveAside(const std::string& path) {
    if (!Exists(path)) {
        Log::Error("[Files] Cannot keep " + path + " aside: it does not exist");
        return {};
    }
    return RenameAside(path, path);
}

std::string CopyAside(const std::string& path, std::string_view bytes) {
    std::string tmp, why;
    if (!WriteTemporary(path, bytes, tmp, why)) {
        Log::Error("[Files] Could not keep a copy of " + path + ": " + why);
        return {};
    }
    std::string aside = RenameAside(tmp, path);
    if (aside.empty()) {
        ::unlink(tmp.c_str());
        return {};
    }
    FlushFolderOf(aside);
    return aside;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace engine::Files
