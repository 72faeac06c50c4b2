/*
 * Sends single JSON requests through an HTTP client and runs a server executable as a child
 * process on loopback. Start spawns the child with its standard output on a pipe and hands out the
 * object only once a port has been read from there. Running, Kill and the destructor share pid_,
 * where -1 means that there is no child left to signal or wait for. CpuSeconds reads the kernel's
 * figures for the same pid.
 */
#include "server/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

extern char** environ;

namespace ashgrove_server {

Reply Call(httplib::Client& client, const std::string& method, const std::string& path, const nlohmann::json& body,
           const std::string& session) {
    httplib::Headers headers;
    if (!session.empty()) headers.emplace("Authorization", "Bearer " + session);
    const std::string text = body.dump();
    // A method other than GET, DELETE or PUT goes out as POST.
    httplib::Result r = method == "GET"      ? client.Get(path.c_str(), headers)
                        : method == "DELETE" ? client.Delete(path.c_str(), headers)
                        : method == "PUT"    ? client.Put(path.c_str(), headers, text, "application/json")
                                             : client.Post(path.c_str(), headers, text, "application/json");
    Reply reply;
    if (!r) return reply;
    reply.status = r->status;
    // Parsing with exceptions off turns a body that is not JSON into a discarded value;
    // ReasonCode() then gives 0, while status still tells how the server answered.
    reply.body = nlohmann::json::parse(r->body, nullptr, false);
    return reply;
}

std::unique_ptr<ServerProcess> ServerProcess::Start(const std::string& executable, const std::string& database,
                                                    const std::string& outbox, int port, int threads,
                                                    std::string* why) {
    int out[2];
    // Both ends close by themselves when the child executes; only the copy that adddup2 puts on
    // its standard output stays open there.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        if (why) *why = "no pipe";
        return nullptr;
    }
    std::vector<std::string> args = {executable,           "--db",   database,   "--outbox", outbox, "--port",
                                     std::to_string(port), "--host", "127.0.0.1"};
    if (threads > 0) args.insert(args.end(), {"--threads", std::to_string(threads)});
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // No application id: the tools speak to the service directly. Nor the storage setting of the
    // surroundings: the database is the one given.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // rfind from position 0 tests the prefix only: "ASHGROVE_CLOUD_APP_ID=x" is dropped,
        // "PATH=/bin" is kept.
        if (v.rfind("ASHGROVE_CLOUD_", 0) != 0) env.push_back(v);
    }
    env.insert(env.end(), {"ASHGROVE_CLOUD_APP_ID=", "ASHGROVE_CLOUD_APP_SECRET="});
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Its complaints (a database that went away) go to a log beside the outbox.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outbox + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // From here the object owns the child, so an early return below also ends it.
    std::unique_ptr<ServerProcess> p(new ServerProcess());
    // posix_spawn returns the error number itself, which is why strerror gets rc and not errno.
    const int rc = posix_spawn(&p->pid_, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent's write end is closed next: while it stayed open, the read below would never see
    // the end of the stream if the child died.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        // A failed spawn leaves the pid unspecified, and the destructor must not signal a
        // stranger.
        p->pid_ = -1;
        if (why) *why = "cannot start " + executable + ": " + std::strerror(rc);
        return nullptr;
    }
    // The first line says where it serves: "ashgrove-cloud: serving on 127.0.0.1:PORT ...".
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd pfd{out[0], POLLIN, 0};
        // Short waits let the loop look at its deadline; a timeout and an interrupted poll both
        // just try again.
        if (::poll(&pfd, 1, 100) <= 0) continue;
        char c[256];
        const ssize_t n = ::read(out[0], c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<size_t>(n));
    }
    ::close(out[0]);  // later lines would find no reader; the server prints none
    const auto at = line.find("127.0.0.1:");
    if (at != std::string::npos) p->port_ = std::atoi(line.c_str() + at + 10);
    if (p->port_ <= 0) {
        if (why) *why = "the server did not come up: " + line;
        return nullptr;
    }
    return p;
}

double ServerProcess::CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the name in parentheses may hold spaces
    if (close == std::string::npos) return 0;
    // Skips the parenthesis and the space after it, so the first field read is number 3 of the
    // line.
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i == 14 || i == 15) ticks += std::atof(f.c_str());  // utime, stime
    // With 100 ticks a second, 250 ticks make 2.5 seconds.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool ServerProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // Zero means still running. Otherwise the child has been reaped and its pid may be given to
    // another process, so it is forgotten.
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
}

void ServerProcess::Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    // Waits without a limit, so the signal has to be one that ends the process.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

ServerProcess::~ServerProcess() { Kill(SIGTERM); }

}  // namespace ashgrove_server
