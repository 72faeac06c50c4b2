// ashgrove-cloud-load: a thousand devices against the save service on loopback, on each storage.
//
//   ashgrove-cloud-load [--setup sqlite|postgres|postgres2|all] [--devices N] [--lanes N]
//                       [--max-seconds S] [--server PATH] [--no-sync]
//
// Each device signs in with its own credential, reads its record, uploads it five times with a
// rising version (0, 1, ... : each upload must follow the one before) and reads it back. The
// devices are spread over a few client lanes that advance all of their devices a step at a
// time, so every device is in play from start to end; with two server processes a device's
// requests alternate between them (sessions and versions live in the shared database). It
// starts what a setup needs itself (server processes, a throwaway PostgreSQL cluster with its
// usual durable settings, or with --no-sync commits that skip the disk's flush, to tell the
// flush's share), sends traffic to 127.0.0.1 only, and stops at the time limit.
//
// It reports requests per second, the 50th and 99th percentile latency, refused requests, lost
// or out-of-order writes (a device whose stored record is not its last acknowledged upload, or
// an upload answered with another version than the one that follows) and the processor the
// server processes used (100 % is one core). It exits non-zero when a request was refused, a
// write lost or out of order, or the time limit cut the run short.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerProcess.h"
#include "server/TestCluster.h"

namespace {

using ashgrove_server::Call;
using ashgrove_server::Reply;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Settings {
    int devices = 1000;
    int lanes = 24;
    int uploads = 5;
    double maxSeconds = 120;
    bool durable = true;  // PostgreSQL syncs its commits to disk
    std::string server = ASHGROVE_CLOUD_SERVER;
};

struct Result {
    long requests = 0, refused = 0, lost = 0, outOfOrder = 0;
    double seconds = 0, p50 = 0, p99 = 0;
    double serverCpu = 0;  // processor seconds the server processes spent
    bool cutShort = false;
};

struct Device {
    std::string session;
    int acknowledged = 0;  // the last upload answered 200
    bool failed = false;   // a refused step: the device stops there
};

Json Progress(int device, int upload) {
    return {{"device", device}, {"upload", upload}, {"inventory", std::string(1500, static_cast<char>('a' + upload))}};
}

// One lane: its devices advance together, one step each per round.
void RunLane(const Settings& s, int lane, const std::vector<int>& ports, Clock::time_point deadline,
             std::vector<double>& latencies, Result& r) {
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int port : ports) {
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
        clients.back()->set_keep_alive(true);
        clients.back()->set_tcp_nodelay(true);  // as the game's client (libcurl) does
        clients.back()->set_read_timeout(30, 0);
    }
    std::vector<int> mine;
    for (int d = lane; d < s.devices; d += s.lanes) mine.push_back(d);
    std::vector<Device> devices(mine.size());
    const int steps = 3 + s.uploads;  // sign in, read, uploads, read back
    for (int step = 0; step < steps; ++step) {
        for (size_t i = 0; i < mine.size(); ++i) {
            if (Clock::now() > deadline) {
                r.cutShort = true;
                return;
            }
            Device& dev = devices[i];
            if (dev.failed) continue;
            const int d = mine[i];
            httplib::Client& c = *clients[static_cast<size_t>(d + step) % clients.size()];
            const auto start = Clock::now();
            Reply reply;
            if (step == 0) {
                reply = Call(c, "POST", "/v1/auth/anonymous",
                             {{"deviceId", "load-device-" + std::to_string(d) + "-0123456789"},
                              {"deviceSecret", "secret-" + std::to_string(d * 7919) + std::string(32, 'k')}});
            } else if (step == 1 || step == steps - 1) {
                reply = Call(c, "GET", "/v1/entities/save_data", {}, dev.session);
            } else {
                const int upload = step - 1;  // 1..uploads, each sent with the version before it
                reply = Call(c, "PUT", "/v1/entities/save_data",
                             {{"data", Progress(d, upload)}, {"acl", {{"other", 0}}}, {"version", upload - 1}},
                             dev.session);
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++r.requests;
            const bool missingRecord = step == 1 && reply.status == 404;  // a new device has none
            if (reply.status != 200 && !missingRecord) {
                ++r.refused;
                if (reply.ReasonCode() == 40901) ++r.outOfOrder;
                dev.failed = true;
                continue;
            }
            if (step == 0) {
                dev.session = reply.Data().value("session", "");
            } else if (step == steps - 1) {
                const Json& data = reply.Data();
                if (data.value("version", 0) != dev.acknowledged || data["data"] != Progress(d, dev.acknowledged))
                    ++r.lost;
            } else if (step > 1) {
                const int upload = step - 1;
                if (reply.Data().value("version", 0) != upload)
                    ++r.outOfOrder;
                else
                    dev.acknowledged = upload;
            }
        }
    }
}

Result RunDevices(const Settings& s, const std::vector<int>& ports) {
    std::vector<std::vector<double>> latencies(static_cast<size_t>(s.lanes));
    std::vector<Result> parts(static_cast<size_t>(s.lanes));
    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.maxSeconds));
    std::vector<std::thread> lanes;
    for (int l = 0; l < s.lanes; ++l)
        lanes.emplace_back([&, l] { RunLane(s, l, ports, deadline, latencies[l], parts[l]); });
    for (auto& t : lanes) t.join();
    Result r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (size_t l = 0; l < parts.size(); ++l) {
        r.requests += parts[l].requests;
        r.refused += parts[l].refused;
        r.lost += parts[l].lost;
        r.outOfOrder += parts[l].outOfOrder;
        r.cutShort = r.cutShort || parts[l].cutShort;
        all.insert(all.end(), latencies[l].begin(), latencies[l].end());
    }
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(q * all.size()))]; };
    r.p50 = at(0.50);
    r.p99 = at(0.99);
    return r;
}

// One setup: its storage, its server processes, the devices; false when it could not run.
bool RunSetup(const Settings& s, const std::string& name, Result* out, std::string* why) {
    const bool postgres = name != "sqlite";
    const int processes = name == "postgres2" ? 2 : 1;
    char pattern[] = "/tmp/ashgrove-load.XXXXXX";
    if (!::mkdtemp(pattern)) {
        *why = "no temporary folder";
        return false;
    }
    const std::filesystem::path dir = pattern;
    std::unique_ptr<ashgrove_server::TestCluster> cluster;
    std::string database = (dir / "load.db").string();
    if (postgres) {
        bool missing = false;
        cluster = ashgrove_server::TestCluster::Start(s.durable, why, &missing);
        if (!cluster) return false;
        database = cluster->CreateDatabase();
    }
    bool ok = true;
    {
        std::vector<std::unique_ptr<ashgrove_server::ServerProcess>> servers;
        std::vector<int> ports;
        for (int p = 0; p < processes && ok; ++p) {
            servers.push_back(ashgrove_server::ServerProcess::Start(
                s.server, database, (dir / ("outbox" + std::to_string(p) + ".jsonl")).string(), 0, s.lanes + 8, why));
            ok = servers.back() != nullptr;
            if (ok) ports.push_back(servers.back()->Port());
        }
        if (ok) {
            *out = RunDevices(s, ports);
            for (auto& p : servers) out->serverCpu += p->CpuSeconds();
        }
    }
    cluster.reset();
    std::filesystem::remove_all(dir);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    std::string setup = "all";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--setup" && hasValue)
            setup = argv[++i];
        else if (a == "--devices" && hasValue)
            s.devices = std::max(1, std::atoi(argv[++i]));
        else if (a == "--lanes" && hasValue)
            s.lanes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--max-seconds" && hasValue)
            s.maxSeconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--server" && hasValue)
            s.server = argv[++i];
        else if (a == "--no-sync")
            s.durable = false;
        else {
            std::fprintf(stderr,
                         "usage: ashgrove-cloud-load [--setup sqlite|postgres|postgres2|all] [--devices N] "
                         "[--lanes N] [--max-seconds S] [--server PATH] [--no-sync]\n");
            return 2;
        }
    }
    s.lanes = std::min(s.lanes, s.devices);
    std::vector<std::string> setups = {"sqlite", "postgres", "postgres2"};
    if (setup != "all") setups = {setup};

    std::printf("%d devices in %d lanes, %d uploads each, at most %.0f s a setup%s\n", s.devices, s.lanes, s.uploads,
                s.maxSeconds, s.durable ? "" : ", PostgreSQL without flushes to disk");
    std::printf("%-10s %9s %8s %9s %8s %8s %8s %6s %12s %11s\n", "setup", "requests", "seconds", "req/s", "p50 ms",
                "p99 ms", "refused", "lost", "out-of-order", "server cpu");
    bool good = true;
    double single = 0;
    for (const std::string& name : setups) {
        Result r;
        std::string why;
        if (!RunSetup(s, name, &r, &why)) {
            std::printf("%-10s could not run: %s\n", name.c_str(), why.c_str());
            good = false;
            continue;
        }
        const double rate = r.requests / r.seconds;
        std::printf("%-10s %9ld %8.2f %9.0f %8.2f %8.2f %8ld %6ld %12ld %9.0f %%%s\n", name.c_str(), r.requests,
                    r.seconds, rate, r.p50, r.p99, r.refused, r.lost, r.outOfOrder, 100 * r.serverCpu / r.seconds,
                    r.cutShort ? "  (cut short by the time limit)" : "");
        if (name == "postgres") single = rate;
        if (name == "postgres2" && single > 0)
            std::printf("%-10s a second process: x%.2f requests per second\n", "", rate / single);
        good = good && !r.cutShort && r.refused == 0 && r.lost == 0 && r.outOfOrder == 0;
    }
    std::fflush(stdout);
    return good ? 0 : 1;
}
