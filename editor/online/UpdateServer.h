#pragma once
// The maker's web server, as this build knows it. The host is a build setting
// (DIVOZE_UPDATE_SERVER_HOST): a test build points it at "localhost", the shipped build at the
// maker's real host. It is always reached over HTTPS on port 443.

#include <string>

namespace qor {

// The version the update check compares against, and the user agent of every online request.
extern const wchar_t kProgramVersion[];
extern const wchar_t kOnlineUserAgent[];

const wchar_t* UpdateServerHost();
// "https://", the host and "/": also the address of the footer link "Website".
std::wstring SiteBaseUrl();
// The community invite of the footer link "Discord" and the banner placeholder; a build
// setting (DIVOZE_COMMUNITY_LINK), opened only when it is an https address.
std::wstring CommunityInviteLink();

}  // namespace qor
