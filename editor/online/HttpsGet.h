#pragma once
// One HTTPS GET over WinHTTP on port 443, synchronous, on the calling worker thread. Shared by
// the update check and the banner feed, which differ only in the limits below. Certificate
// errors are never ignored and redirects are never followed (a redirect ends as a status
// other than 200, which fails).

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace qor {

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

struct HttpsGetRequest {
    std::wstring host;
    std::wstring pathAndQuery;  // begins with "/"
    int resolveTimeoutMs = 5000;
    int connectTimeoutMs = 5000;
    int sendTimeoutMs = 5000;
    int receiveTimeoutMs = 10000;
    std::size_t maxBytes = 16384;  // a body that would grow beyond this fails
    unsigned readPieceBytes = 4096;
    // The whole body must have arrived this long after the response, however slowly the
    // server keeps sending; zero means no deadline beyond the receive time-out of each read.
    std::chrono::milliseconds bodyDeadline{0};
    // The clock of the deadline; empty: the steady clock. Tests move time on through it.
    SteadyNow now;
};

// True with the whole body (possibly empty) of a 200 reply. False on any failure, when the
// body deadline has passed before a read, and when `stop` is found set before the request is
// sent or before a read. `body` is emptied first. Every handle is closed on every
// path.
bool HttpsGet(const HttpsGetRequest& request, const std::atomic<bool>& stop, std::string& body);

}  // namespace qor
