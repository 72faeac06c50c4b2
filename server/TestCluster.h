#pragma once
// A throwaway PostgreSQL cluster (server/test-cluster.sh) for the server's tests and its load
// tool: started in a temporary folder, listening on a unix socket there only, stopped and deleted
// when this object goes, or by a watcher once this process has ended, however it ended.
#include <memory>
#include <string>

namespace ashgrove_server {

class TestCluster {
public:
    // Starts a cluster; none with the reason when it cannot. `missing` tells that PostgreSQL is
    // not installed (the caller skips), as opposed to a cluster that failed to start.
    static std::unique_ptr<TestCluster> Start(bool durable, std::string* why, bool* missing = nullptr);
    ~TestCluster();
    TestCluster(const TestCluster&) = delete;
    TestCluster& operator=(const TestCluster&) = delete;

    // A new, empty database of the cluster: its connection string.
    std::string CreateDatabase();
    // Restarts the database server (immediate: without a clean shutdown, as after a crash).
    bool Restart(bool immediate);
    // Stops the database server, and starts it again.
    bool StopServer();
    bool StartServer();

private:
    explicit TestCluster(std::string dir) : dir_(std::move(dir)) {}
    std::string Connection(const std::string& database) const;
    bool Run(const std::string& args, std::string* output = nullptr, int* exitCode = nullptr) const;
    std::string dir_;
    int databases_ = 0;
};

}  // namespace ashgrove_server
