#include "server/TestCluster.h"

#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace ashgrove_server {

bool TestCluster::Run(const std::string& args, std::string* output, int* exitCode) const {
    const std::string command = "'" ASHGROVE_TEST_CLUSTER_SCRIPT "' " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return false;
    std::string text;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    const int status = ::pclose(p);
    if (output) *output = text;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exitCode) *exitCode = code;
    return code == 0;
}

std::unique_ptr<TestCluster> TestCluster::Start(bool durable, std::string* why, bool* missing) {
    if (missing) *missing = false;
    char pattern[] = "/tmp/ashgrove-pg.XXXXXX";  // short: a unix socket's path is bounded
    if (!::mkdtemp(pattern)) {
        if (why) *why = "cannot make a temporary folder";
        return nullptr;
    }
    std::unique_ptr<TestCluster> c(new TestCluster(pattern));
    std::string out;
    const std::string args =
        "start '" + c->dir_ + "'" + (durable ? "" : " --no-fsync") + " --owner " + std::to_string(::getpid());
    int status = 0;
    const bool started = c->Run(args, &out, &status);
    if (!started) {
        if (missing) *missing = status == 3;
        if (why) *why = out.substr(0, out.find_last_not_of('\n') + 1);
        c->Run("stop '" + c->dir_ + "'");
        c->dir_.clear();
        return nullptr;
    }
    return c;
}

TestCluster::~TestCluster() {
    if (!dir_.empty()) Run("stop '" + dir_ + "'");
}

std::string TestCluster::Connection(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + dir_ + "&user=ashgrove";
}

std::string TestCluster::CreateDatabase() {
    const std::string name = "ashgrove_" + std::to_string(++databases_);
    PGconn* conn = PQconnectdb(Connection("postgres").c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    PQfinish(conn);
    return ok ? Connection(name) : std::string();
}

bool TestCluster::StopServer() { return Run("down '" + dir_ + "' immediate"); }
bool TestCluster::StartServer() { return Run("up '" + dir_ + "'"); }
bool TestCluster::Restart(bool immediate) {
    return Run("down '" + dir_ + "'" + (immediate ? " immediate" : "")) && StartServer();
}

}  // namespace ashgrove_server
