/*
 * Runs HTTP requests through libcurl and reads local files, handing each outcome to an
 * HttpOperation on the main thread. Send goes through Launch, which starts a worker thread that
 * runs Perform and then Deliver; the blocking calls run Perform on the caller's thread instead.
 * Each worker shares a Transfer with the Workers list, which carries the cancel request one way
 * and the finished mark the other. A runtime reset cancels running transfers, and Deliver drops
 * results that belong to an earlier epoch.
 */
#include "engine/services/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/MainThread.h"
#include "engine/services/ServiceClock.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

struct Transfer {
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
};

// Owns the worker threads. Created on first use and never destroyed: at exit a handler cancels
// what still runs and joins the threads before the queue they report to goes away.
class Workers {
public:
    static Workers& Get() {
        static Workers* w = new Workers();
        return *w;
    }

    // Finished threads are joined here and in Running, so the list does not grow with every
    // request made. The finished mark is the worker's last step, which keeps those joins short
    // even though the lock is held. A false return means that body was never run, and the caller
    // must report the outcome itself.
    bool Start(std::shared_ptr<Transfer> t, std::function<void()> body) {
        std::lock_guard lock(m_);
        Reap();
        if (shuttingDown_) return false;
        threads_.push_back({std::thread([t, body = std::move(body)] {
                                body();
                                t->finished = true;
                            }),
                            t});
        return true;
    }

    // Only sets the flags and does not wait; each transfer stops when libcurl next calls
    // OnProgress.
    void CancelAll() {
        std::lock_guard lock(m_);
        for (auto& w : threads_) w.transfer->cancel = true;
    }

    int Running() {
        std::lock_guard lock(m_);
        Reap();
        return static_cast<int>(
            std::count_if(threads_.begin(), threads_.end(), [](const Worker& w) { return !w.transfer->finished; }));
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<Transfer> transfer;
    };

    Workers() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // The queue the workers report to must outlive the exit handler, so it is built first.
        MainThread::Post([] {});
        std::atexit([] { Get().Shutdown(); });
    }

    void Reap() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->transfer->finished) {
                if (it->thread.joinable()) it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Shutdown() {
        std::vector<Worker> all;
        {
            std::lock_guard lock(m_);
            shuttingDown_ = true;
            for (auto& w : threads_) w.transfer->cancel = true;
            // The list is taken out under the lock and joined after it is released, so a
            // concurrent Start is refused at once instead of waiting for the transfers to stop.
            all.swap(threads_);
        }
        for (auto& w : all)
            if (w.thread.joinable()) w.thread.join();
    }

    std::mutex m_;
    std::vector<Worker> threads_;
    bool shuttingDown_ = false;
};

void EnsureCurl() { Workers::Get(); }

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// libcurl calls this once per received piece, and a return value other than the full byte count
// would abort the transfer.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. Blocking calls pass a null
// flag and so cannot be cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

// Checks what can be refused without a connection; returns an error text or empty.
std::string Validate(const HttpRequest& r) {
    if (!StartsWithNoCase(r.url, "http://") && !StartsWithNoCase(r.url, "https://"))
        return "Unsupported address (only http and https): " + r.url;
    // The cast matters where char is signed: bytes of 0x80 and above would otherwise be negative
    // and be refused as control characters.
    for (char c : r.url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "Address contains control characters";
    // A line break would end the header early and turn the rest into a header of its own.
    for (auto& h : r.headers)
        if (h.find_first_of("\r\n") != std::string::npos) return "Header contains a line break: " + h;
    if (r.method.empty() || r.method.find_first_of(" \r\n\t") != std::string::npos) return "Bad method: " + r.method;
    return {};
}

HttpResponse Perform(const HttpRequest& r, const std::atomic<bool>* cancel) {
    HttpResponse out;
    if (std::string bad = Validate(r); !bad.empty()) {
        out.result = HttpResult::ConnectionError;
        out.error = bad;
        return out;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.result = HttpResult::ConnectionError;
        out.error = "Could not create a request";
        return out;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    bool https = StartsWithNoCase(r.url, "https://");
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps libcurl from using signals for timeouts, which is unsuitable with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that began on https may not be redirected down to http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, from the environment or otherwise
    curl_easy_setopt(curl, CURLOPT_USERAGENT, (Application::productName + "/" + Application::version).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.text);
    // Progress calls are off by default; without this OnProgress would not run and cancelling
    // would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    if (r.timeoutSeconds > 0) {
        // 2.5 seconds becomes 2500 ms. A tiny value such as 0.0004 rounds to 0, which libcurl
        // reads as no limit, so it is raised to 1 ms. Zero or negative seconds skip this block and
        // leave libcurl's defaults.
        long ms = std::max(1L, std::lround(r.timeoutSeconds * 1000.0));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    if (r.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Setting the post fields makes this a POST, and CUSTOMREQUEST replaces just the verb, for
        // example with PUT. The explicit size lets the body contain zero bytes. libcurl does not
        // copy the body, so r must stay alive until the transfer ends.
        if (r.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.data());
    }
    curl_slist* headers = nullptr;
    for (auto& h : r.headers) headers = curl_slist_append(headers, h.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.responseCode);
    if (rc != CURLE_OK) {
        out.result = HttpResult::ConnectionError;
        out.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        out.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
        if (rc == CURLE_ABORTED_BY_CALLBACK) out.error = "Request cancelled";
        // A failed transfer may already have a status and part of a body; both are dropped so that
        // a partial answer is not taken for a response.
        out.responseCode = 0;
        out.text.clear();
    } else if (out.responseCode >= 400) {
        // The body is kept here, so callers can read the server's error text. Codes below 400
        // count as success, including a 302 when redirects are not followed.
        out.result = HttpResult::ProtocolError;
        out.error = "HTTP error " + std::to_string(out.responseCode);
    } else {
        out.result = HttpResult::Success;
    }
    // The header list is not copied by libcurl, so it can be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

// Delivers the outcome on the main thread unless the runtime was reset since the start.
void Deliver(std::shared_ptr<HttpOperation> op, uint64_t epoch, HttpResponse response) {
    MainThread::Post([op = std::move(op), epoch, response = std::move(response)]() mutable {
        if (ServiceClock::Epoch() != epoch) return;
        // Replaces only the response part of the operation, leaving its url and callbacks, and
        // must come before Complete so that the callbacks see the result.
        static_cast<HttpResponse&>(*op) = std::move(response);
        op->Complete();
    });
}

void HookReset() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    ServiceClock::OnReset([] { Workers::Get().CancelAll(); });
}

std::shared_ptr<HttpOperation> Launch(std::string url, std::function<HttpResponse(const std::atomic<bool>*)> work) {
    HookReset();
    auto op = std::make_shared<HttpOperation>();
    op->url = std::move(url);
    // Taken at launch, so a reset while the transfer runs makes this value stale and the result is
    // discarded.
    uint64_t epoch = ServiceClock::Epoch();
    auto transfer = std::make_shared<Transfer>();
    // The worker hands its reference to the operation back to the main thread, so the operation
    // (and whatever its completion callbacks hold) is never released on the worker.
    bool started = Workers::Get().Start(transfer, [op, epoch, transfer, work = std::move(work)]() mutable {
        HttpResponse response = work(&transfer->cancel);
        Deliver(std::move(op), epoch, std::move(response));
    });
    if (!started) {
        HttpResponse response;
        response.result = HttpResult::ConnectionError;
        response.error = "Shutting down";
        Deliver(op, epoch, std::move(response));
    }
    return op;
}

// Resolves a packaged path; returns empty when it is refused.
std::string ResolveLocal(const std::string& pathOrUrl, std::string& error) {
    std::string path = pathOrUrl;
    if (StartsWithNoCase(path, "file://")) path = path.substr(7);
    if (path.empty()) {
        error = "Empty file path";
        return {};
    }
    std::filesystem::path p(path);
    if (p.is_absolute()) return p.lexically_normal().string();
    // Compares whole path parts: "a..b/c" passes, while "a/../b" is refused even though it would
    // end inside the folder.
    for (auto& part : p)
        if (part == "..") {
            error = "Path leaves the packaged assets folder: " + pathOrUrl;
            return {};
        }
    return (std::filesystem::path(Paths::PackagedAssets()) / p).lexically_normal().string();
}

}  // namespace

std::shared_ptr<HttpOperation> Http::Send(HttpRequest request) {
    EnsureCurl();
    // Copied first because request is moved into the lambda in the same call, where the order of
    // evaluating arguments is not fixed.
    std::string url = request.url;
    return Launch(std::move(url),
                  [request = std::move(request)](const std::atomic<bool>* cancel) { return Perform(request, cancel); });
}

std::shared_ptr<HttpOperation> Http::Get(const std::string& url, double timeoutSeconds,
                                         std::vector<std::string> headers) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeoutSeconds;
    r.headers = std::move(headers);
    return Send(std::move(r));
}

std::shared_ptr<HttpOperation> Http::Post(const std::string& url, std::string body, std::vector<std::string> headers,
                                          double timeoutSeconds) {
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.body = std::move(body);
    r.headers = std::move(headers);
    r.timeoutSeconds = timeoutSeconds;
    return Send(std::move(r));
}

HttpResponse Http::SendBlocking(const HttpRequest& request) {
    // Makes sure curl_global_init has run, since this path does not go through Launch.
    EnsureCurl();
    return Perform(request, nullptr);
}

HttpResponse Http::GetBlocking(const std::string& url, double timeoutSeconds) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeoutSeconds;
    return SendBlocking(r);
}

std::shared_ptr<HttpOperation> Http::ReadLocalFile(const std::string& pathOrFileUrl) {
    std::string error;
    std::string path = ResolveLocal(pathOrFileUrl, error);
    // Read here and delivered at the next frame, not on a worker: a packaged file is small and local, and a
    // finish that followed a thread's timing would let the same script play differently from run to run.
    HookReset();
    auto op = std::make_shared<HttpOperation>();
    op->url = pathOrFileUrl;
    // The lambda is called on the spot, so its references to path and error are valid; only the
    // finished response is posted.
    Deliver(op, ServiceClock::Epoch(), [&path, &error] {
        HttpResponse r;
        r.result = HttpResult::ConnectionError;
        if (path.empty()) {
            r.error = error;
            return r;
        }
        std::error_code ec;
        // Refuses folders as well as missing files, and the error code overload reports trouble
        // without throwing.
        if (!std::filesystem::is_regular_file(path, ec)) {
            r.error = "Cannot read file: " + path;
            return r;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        // An empty file sets the fail state on ss, not on in, so it passes this test and succeeds
        // with empty text.
        if (!in.good() && !in.eof()) {
            r.error = "Cannot read file: " + path;
            return r;
        }
        r.text = ss.str();
        r.result = HttpResult::Success;
        return r;
    }());
    return op;
}

// Counts worker transfers only: blocking calls and local file reads are not included, and a
// finished transfer may still be waiting for delivery.
int Http::InFlight() { return Workers::Get().Running(); }

}  // namespace engine
