#pragma once
// One HTTPS GET over WinHTTP on port 443, synchronous, on the calling worker thread. Shared by
// the update check and the banner feed, which differ only in the limits below. Certificate
// errors are never ignored and redirects are never followed (a redirect ends as a status
// other than 200, which fails).

#include <atomic>
#include <string>

namespace qor {

struct HttpsGetRequest {
    std::wstring host;
    std::wstring pathAndQuery;  // begins with "/"
    int resolveTimeoutMs = 5000;
    int connectTimeoutMs = 5000;
    int sendTimeoutMs = 5000;
    int receiveTimeoutMs = 10000;
    std::size_t maxBytes = 16384;  // a body that would grow beyond this fails
    unsigned readPieceBytes = 4096;
};

// True with the whole body (possibly empty) of a 200 reply. False on any failure, and when
// `stop` is found set before a read. `body` is emptied first. Every handle is closed on every
// path.
bool HttpsGet(const HttpsGetRequest& request, const std::atomic<bool>& stop, std::string& body);

}  // namespace qor
