#include "editor/effects/EffectAssetPaths.h"

#include <filesystem>

#include "core/AsciiCase.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

// The candidate, or the candidate with ".dds" for its extension, when that is a regular file;
// empty for a candidate that may not be looked at.
std::wstring ExistingForm(const WrittenPath& written, bool extensionInAnyCase) {
    if (written.Openable().empty()) return {};
    const std::filesystem::path candidate(written.Openable());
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
    const std::wstring wideName = AnsiToWideWithFallback(slashed);
    if (wideName.empty()) return {};
    // The same anchor the judgement below uses.
    const std::size_t found = AfterWorkFolderStart(wideName);
    const std::wstring wideRelative = found == std::wstring::npos ? wideName : wideName.substr(found);

    // The name is judged as the effect wrote it; under the asset root only its part after the
    // work folder, so a name saved with the root on a share still finds its file.
    const WrittenPath candidates[] = {
        WrittenPath::FromText(wideName, WorkFolderAnchor::kNotAnchored,
                              (std::filesystem::path(baseFolder) / wideName).native()),
        WrittenPath::FromText(wideName, WorkFolderAnchor::kAnchored,
                              (std::filesystem::path(assetRoot) / wideRelative).native()),
        WrittenPath::FromText(wideName, WorkFolderAnchor::kNotAnchored, wideName),
    };
    for (const WrittenPath& candidate : candidates) {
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
