#include "editor/effects/EffectAssetPaths.h"

#include <filesystem>

#include "core/AsciiCase.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// The candidate, or the candidate with ".dds" for its extension, when that is a regular file.
std::wstring ExistingForm(const std::filesystem::path& candidate, bool extensionInAnyCase) {
    if (IsRegularFile(candidate.native())) return candidate.native();
    std::wstring extension = candidate.extension().native();
    if (extensionInAnyCase) extension = FoldAscii(extension);
    if (extension == L".mde" || extension == L".ifl") return {};
    std::filesystem::path converted = candidate;
    converted.replace_extension(L".dds");
    if (IsRegularFile(converted.native())) return converted.native();
    return {};
}

std::wstring Resolve(const std::wstring& assetRoot, const std::wstring& baseFolder, std::string_view name,
                     bool extensionInAnyCase) {
    std::string slashed(name);
    for (char& c : slashed) {
        if (c == '/') c = '\\';
    }
    const std::size_t found = ToLowerNarrow(slashed).find("vira work\\");
    const std::string relative = found == std::string::npos ? slashed : slashed.substr(found + 10);

    const std::wstring wideName = AnsiToWideWithFallback(slashed);
    const std::wstring wideRelative = AnsiToWideWithFallback(relative);
    // A network name would make the machine connect (and offer its credentials) to any host
    // that a downloaded effect names. The asset root and base folder are the user's own.
    if (wideName.empty() || IsOffLimitsPath(wideName) || IsOffLimitsPath(wideRelative)) return {};

    const std::filesystem::path candidates[] = {
        std::filesystem::path(baseFolder) / wideName,
        std::filesystem::path(assetRoot) / wideRelative,
        std::filesystem::path(wideName),
    };
    for (const std::filesystem::path& candidate : candidates) {
        std::wstring existing = ExistingForm(candidate, extensionInAnyCase);
        if (!existing.empty()) return existing;
    }
    return {};
}

}  // namespace

std::wstring ResolveEffectAssetPath(const std::wstring& assetRoot, const std::wstring& baseFolder,
                                    std::string_view name) {
    return Resolve(assetRoot, baseFolder, name, false);
}

std::wstring ResolveMseAssetPath(const std::wstring& assetRoot, const std::wstring& referencingFolder,
                                 std::string_view reference) {
    return Resolve(assetRoot, referencingFolder, UnquoteMseValue(reference), true);
}

std::string_view UnquoteMseValue(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace qor
