/*
 * Looks after the game's data folder: which files in it are the game's own, which process may use
 * it, and whether saving works. Deletion goes by a list of registered names, so a name has to be
 * registered before the two cleaning functions can find it or the files derived from it. Lock
 * keeps one open descriptor that holds the folder for this process. ReportSave collects failures
 * by writer and raises an event when the overall state turns.
 */
#include "engine/store/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::DataFolder {
namespace {
namespace fs = std::filesystem;

// Built on the first call, so names can be registered from static initialisers in whatever order
// those run.
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

// Suffixes that mark a file derived from one of the game's own.
constexpr const char* kDerivedSuffixes[] = {".corrupt-", ".tmp-", "-journal", "-wal", "-shm"};
constexpr const char* kTemporary = ".tmp-";

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The pid a temporary name "<own>.tmp-<pid>-<n>" carries; -1 when it carries none.
long TemporaryOwner(const std::string& rest) {
    size_t end = 0;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
    // For "4711-2" the result is 4711. Nine digits at most keep the number below 2147483647, so
    // std::stol cannot overflow even where long has 32 bits.
    if (end == 0 || end > 9) return -1;
    return std::stol(rest.substr(0, end));
}

struct LockState {
    int fd = -1;
    std::string dir;
};
LockState& Held() {
    static LockState s;
    return s;
}

struct Health {
    std::map<std::string, std::string> failing;  // writer -> why
};
Health& H() {
    static Health h;
    return h;
}

std::string ErrnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

}  // namespace

bool RegisterOwnFile(const std::string& name) {
    auto& names = Names();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return true;
}

const std::vector<std::string>& OwnFiles() { return Names(); }

bool IsOwnFileName(const std::string& fileName) {
    for (const std::string& own : Names()) {
        if (fileName == own) return true;
        if (!StartsWith(fileName, own)) continue;
        const std::string rest = fileName.substr(own.size());
        for (const char* suffix : kDerivedSuffixes) {
            // With "save.json" registered, "save.json.tmp-12-1" and "save.json-wal" match, while
            // "save.json.tmp-" and "save.json-wal2" do not.
            const std::string s = suffix;
            // The journals are whole names; the kept-aside and temporary copies carry more after the mark.
            if (s.back() == '-' ? StartsWith(rest, s) && rest.size() > s.size() : rest == s) return true;
        }
    }
    return false;
}

int RemoveOwnFiles(const std::string& dir) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The lock file stays even if its name is registered: once it was deleted, another process
        // could create and lock a new file of that name while this one still holds the old.
        if (name == kLockFileName || !IsOwnFileName(name)) continue;
        std::error_code rec;
        // Never into a folder: a folder of that name is not a file the game wrote.
        if (entry.is_symlink(rec) || !entry.is_directory(rec)) {
            // A symbolic link is deleted itself and its target left alone, even when it points to
            // a folder.
            if (fs::remove(entry.path(), rec)) ++removed;
        } else {
            rec = std::make_error_code(std::errc::is_a_directory);
        }
        if (rec) Log::Error("[DataFolder] Could not delete " + entry.path().string() + ": " + rec.message());
    }
    // A folder that does not exist simply has nothing to delete.
    if (ec && ec != std::errc::no_such_file_or_directory)
        Log::Error("[DataFolder] Could not list " + dir + ": " + ec.message());
    return removed;
}

int RemoveStaleTemporaries(const std::string& dir, double notAfterUnixSeconds) {
    int removed = 0;
    const long self = static_cast<long>(::getpid());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        bool temporary = false;
        for (const std::string& own : Names()) {
            const std::string mark = own + kTemporary;
            // Temporaries that carry this process's own pid are passed over, as a save may still
            // be writing them. A name without a readable pid yields -1 and counts as foreign.
            if (StartsWith(name, mark) && name.size() > mark.size() && TemporaryOwner(name.substr(mark.size())) != self)
                temporary = true;
        }
        if (!temporary) continue;
        struct stat st {};
        // lstat does not follow links, so a link with a matching name is left in place, as is a
        // folder.
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // The file time is in whole seconds: with a limit of 1000.5, a file stamped 1000 goes and
        // one stamped 1001 stays.
        if (static_cast<double>(st.st_mtime) > notAfterUnixSeconds) continue;
        std::error_code rec;
        // When the file has vanished in the meantime, remove returns false without an error, and
        // it is neither counted nor logged.
        if (fs::remove(entry.path(), rec)) {
            ++removed;
            Log::Info("[DataFolder] Removed " + entry.path().string() + ", left by an interrupted save");
        } else if (rec) {
            Log::Error("[DataFolder] Could not delete " + entry.path().string() + ": " + rec.message());
        }
    }
    return removed;
}

LockResult Lock(const std::string& dir, std::string& error) {
    error.clear();
    LockState& held = Held();
    // Opening the file a second time would clash with our own lock, since flock belongs to the
    // open file and not to the process. Asking for another folder gives up the old lock first, so
    // a failure after that leaves none held.
    if (held.fd >= 0) {
        if (held.dir == dir) return LockResult::Held;
        Unlock();
    }
    const std::string path = dir + "/" + kLockFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // flock also works on a read-only descriptor, so a folder without write access can still be
    // locked if the lock file already exists.
    if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot open " + path + ": " + ErrnoText(errno);
        return LockResult::Unavailable;
    }
    // Released by the kernel when the process ends, however it ends.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because close may overwrite errno.
        int e = errno;
        if (e == EINTR) continue;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            error = "the data folder " + dir + " is in use by another running copy of the game";
            return LockResult::InUse;
        }
        error = "cannot lock " + path + ": " + ErrnoText(e);
        return LockResult::Unavailable;
    }
    held.fd = fd;
    held.dir = dir;
    return LockResult::Held;
}

void Unlock() {
    LockState& held = Held();
    if (held.fd >= 0) ::close(held.fd);
    held.fd = -1;
    held.dir.clear();
}

void ReportSave(const std::string& writer, bool succeeded, const std::string& why) {
    auto& failing = H().failing;
    const bool wasFailing = !failing.empty();
    if (succeeded)
        failing.erase(writer);
    else
        failing[writer] = why;
    const bool isFailing = !failing.empty();
    // Raised only when the first writer starts failing or the last one recovers. If A fails, B
    // fails, A recovers and B recovers, the event comes twice: true at the first step, false at
    // the last.
    if (isFailing != wasFailing) onSaveHealthChanged.Invoke(isFailing);
}

bool LastSaveFailed() { return !H().failing.empty(); }

std::vector<std::string> FailingSaves() {
    std::vector<std::string> out;
    for (const auto& [writer, why] : H().failing) out.push_back(writer + (why.empty() ? "" : ": " + why));
    return out;
}

// Forgets the failures without raising the event.
void ResetSaveHealth() { H().failing.clear(); }

}  // namespace engine::DataFolder
