#include "editor/online/UpdateServer.h"

// The build gives the host as a narrow string literal; L"" makes it wide.
#ifndef DIVOZE_UPDATE_SERVER_HOST
#error "DIVOZE_UPDATE_SERVER_HOST must name the update server's host"
#endif
#ifndef DIVOZE_COMMUNITY_LINK
#error "DIVOZE_COMMUNITY_LINK must give the community invite address"
#endif
#define DIVOZE_WIDEN2(text) L##text
#define DIVOZE_WIDEN(text) DIVOZE_WIDEN2(text)

namespace qor {

const wchar_t kProgramVersion[] = L"0.5.19";
const wchar_t kOnlineUserAgent[] = L"DivozeMapEditor/0.5.19";

const wchar_t* UpdateServerHost() { return DIVOZE_WIDEN(DIVOZE_UPDATE_SERVER_HOST); }

std::wstring SiteBaseUrl() { return std::wstring(L"https://") + UpdateServerHost() + L"/"; }

std::wstring CommunityInviteLink() { return DIVOZE_WIDEN(DIVOZE_COMMUNITY_LINK); }

}  // namespace qor
