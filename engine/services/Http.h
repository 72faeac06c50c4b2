#pragma once
// Web requests over libcurl. Asynchronous requests run on a worker thread each and report back on
// the main thread (through the main-thread queue the frame loop drains), as an AsyncOperation that
// routines can await:
//
//   auto op = engine::Http::Get("https://example.org/", 5);
//   co_await engine::WaitFor(op);
//   if (op->Succeeded()) Use(op->text); else engine::Log::Warning(op->error);
//
// Only http and https are spoken, redirects never leave them (nor fall back from https to
// http), no .netrc is read, no proxy is used and no credentials are added to what the caller
// gave. A request still running at Runtime::Reset is cancelled and never reports; at process exit
// running requests are cancelled and their threads joined.
//
// Call these from the main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

enum class HttpResult {
    InProgress,
    Success,          // an answer with a status below 400 (or a local file read)
    ConnectionError,  // no answer: refused, unresolved, timed out, bad address, unreadable file
    ProtocolError,    // an answer with status 400 or above
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long responseCode = 0;  // HTTP status; 0 when no answer came
    std::string text;       // the body as received (bytes)
    std::string error;      // empty on success
    bool timedOut = false;
    bool Succeeded() const { return result == HttpResult::Success; }
    bool HasError() const { return result == HttpResult::ConnectionError || result == HttpResult::ProtocolError; }
};

class HttpOperation : public AsyncOperation, public HttpResponse {
public:
    std::string url;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;                  // sent for any method but GET and HEAD
    std::vector<std::string> headers;  // "Name: value", e.g. "Content-Type: application/json"
    double timeoutSeconds = 30;        // the whole request; 0 or less: no limit
    bool followRedirects = true;       // at most 5
};

class Http {
public:
    static constexpr double kDefaultTimeout = 30;

    static std::shared_ptr<HttpOperation> Send(HttpRequest request);
    static std::shared_ptr<HttpOperation> Get(const std::string& url, double timeoutSeconds = kDefaultTimeout,
                                              std::vector<std::string> headers = {});
    static std::shared_ptr<HttpOperation> Post(const std::string& url, std::string body,
                                               std::vector<std::string> headers = {},
                                               double timeoutSeconds = kDefaultTimeout);

    // Blocks the calling thread until the answer, a failure or the time limit.
    static HttpResponse SendBlocking(const HttpRequest& request);
    static HttpResponse GetBlocking(const std::string& url, double timeoutSeconds = kDefaultTimeout);

    // Reads a packaged file and reports like a request (no status code) at the next frame. Takes a
    // path or a "file://" address; a relative path is taken inside the packaged assets folder and
    // may not climb out of it with "..".
    static std::shared_ptr<HttpOperation> ReadLocalFile(const std::string& pathOrFileUrl);

    // Worker threads not finished yet (requests and file reads, cancelled ones included).
    static int InFlight();
};

}  // namespace engine
