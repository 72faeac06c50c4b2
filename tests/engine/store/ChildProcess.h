#pragma once
// Helpers for store tests that need a second process: one that is killed mid-write, or one that
// has lost the right to write somewhere (which root never loses, so a root child drops to nobody).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace store_test {

// Runs `body` in a forked child and returns its exit code (-1 when it did not exit normally).
inline int RunInChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 99;
        }
        ::_exit(code);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a child: makes `dir` read-only for this process. False when that could not be arranged.
inline bool LoseWriteAccess(const std::string& dir) {
    if (::chmod(dir.c_str(), 0555) != 0) return false;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
    return ::access(dir.c_str(), W_OK) != 0;
}

inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace store_test
