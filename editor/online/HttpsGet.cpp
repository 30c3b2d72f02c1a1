/*
 * Performs one blocking HTTPS GET through WinHTTP with a session, a connection and a request
 * handle, each owned by an InternetHandle so that every early return closes them in reverse order
 * of creation. After a 200 status the body is read piece by piece, checking the stop flag, the
 * optional body deadline and the size cap before each append.
 */
#include "editor/online/HttpsGet.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "editor/online/UpdateServer.h"

namespace qor {

namespace {

// Owns one WinHTTP handle and closes it on destruction; copying is deleted so a handle is never
// closed twice.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_ != nullptr) WinHttpCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// Automatic proxy detection where the system has it (Windows 8.1 on), else the default proxy.
HINTERNET OpenSession() {
    HINTERNET session = WinHttpOpen(kOnlineUserAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    if (session != nullptr) return session;
    return WinHttpOpen(kOnlineUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                       WINHTTP_NO_PROXY_BYPASS, 0);
}

}  // namespace

bool HttpsGet(const HttpsGetRequest& request, const std::atomic<bool>& stop, std::string& body) {
    body.clear();
    InternetHandle session(OpenSession());
    if (!session) return false;
    // Time-outs set on the session are inherited by the connection and request opened from it.
    if (!WinHttpSetTimeouts(session.get(), request.resolveTimeoutMs, request.connectTimeoutMs, request.sendTimeoutMs,
                            request.receiveTimeoutMs))
        return false;
    InternetHandle connection(WinHttpConnect(session.get(), request.host.c_str(), INTERNET_DEFAULT_HTTPS_PORT, 0));
    if (!connection) return false;
    InternetHandle call(WinHttpOpenRequest(connection.get(), L"GET", request.pathAndQuery.c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
    if (!call) return false;
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(call.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never)) return false;
    if (stop.load()) return false;
    if (!WinHttpSendRequest(call.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
        return false;
    if (!WinHttpReceiveResponse(call.get(), nullptr)) return false;
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    if (!WinHttpQueryHeaders(call.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX) ||
        status != 200)
        return false;

    const SteadyNow now = request.now ? request.now : SteadyNow(std::chrono::steady_clock::now);
    const bool bounded = request.bodyDeadline.count() > 0;
    // The deadline starts once the response headers have arrived, so resolving and connecting do
    // not count against it.
    const auto deadline = bounded ? now() + request.bodyDeadline : std::chrono::steady_clock::time_point{};
    // A piece size of zero is raised to one byte so the read loop still advances.
    std::vector<char> piece(request.readPieceBytes == 0 ? 1 : request.readPieceBytes);
    for (;;) {
        if (stop.load()) return false;
        if (bounded && now() > deadline) return false;
        DWORD read = 0;
        if (!WinHttpReadData(call.get(), piece.data(), static_cast<DWORD>(piece.size()), &read)) return false;
        // A read of zero bytes marks the end of the body.
        if (read == 0) return true;
        // With maxBytes 16384, a body of 16000 bytes plus a 4096-byte piece fails before
        // appending, so body never exceeds the cap.
        if (body.size() + read > request.maxBytes) return false;
        body.append(piece.data(), read);
    }
}

}  // namespace qor
