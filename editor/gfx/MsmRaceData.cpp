#include "editor/gfx/MsmRaceData.h"

#include <map>
#include <string_view>
#include <utility>

#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GameTextLine.h"
#include "editor/gfx/GfxPaths.h"

namespace qor {

namespace {

// Real race data nest two groups deep. Deeper groups are counted, not kept, so that a damaged
// file of nothing but "{" lines costs no memory; their lines are ignored.
constexpr std::size_t kMaxGroupDepth = 64;

bool BeginsWith(const std::wstring& text, std::wstring_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

class RaceDataReader {
public:
    RaceDataReader(bool classFolderRule, const std::wstring& assetRoot, const std::wstring& basePath)
        : rule_(classFolderRule), assetRoot_(assetRoot), baseFolder_(FolderOfPath(basePath)) {}

    void ReadLine(std::string_view line) {
        std::string_view rest = line;
        const std::wstring key = ToLowerCase(AnsiToWideWithFallback(NextGameToken(rest)));
        if (key == L"{") {
            OpenGroup();
        } else if (key == L"}") {
            CloseGroup();
        } else if (hiddenDepth_ > 0) {
            return;
        } else if (key == L"group") {
            pendingName_ = ToLowerCase(AnsiToWideWithFallback(NextGameToken(rest)));
        } else if (frames_.empty()) {
            if (key == L"basemodelfilename") {
                const std::wstring base = Resolve(baseFolder_, Quoted(line));
                if (IsFile(base)) data_.BaseModel = base;
            }
        } else {
            ReadGroupKey(key, rest, line);
        }
    }

    MsmRaceData Take() { return std::move(data_); }

private:
    static std::wstring Quoted(std::string_view line) { return AnsiToWideWithFallback(QuotedGameValue(line)); }

    // Race data repeat folders and names on many lines: each is resolved once per reading.
    std::wstring Resolve(const std::wstring& folder, const std::wstring& text) {
        auto found = resolved_.find({folder, text});
        if (found == resolved_.end()) {
            const std::wstring path = ResolveMsmPath(rule_, baseFolder_, assetRoot_, folder, text);
            found = resolved_.emplace(std::make_pair(folder, text), path).first;
        }
        return found->second;
    }

    bool IsFile(const std::wstring& path) { return files_.IsFile(path); }

    void OpenGroup() {
        if (hiddenDepth_ > 0 || frames_.size() >= kMaxGroupDepth) {
            ++hiddenDepth_;
            return;
        }
        MsmGroupFrame frame;
        frame.Name = pendingName_;
        frame.Folder = frames_.empty() ? baseFolder_ : frames_.back().Folder;
        frames_.push_back(std::move(frame));
    }

    void CloseGroup() {
        if (hiddenDepth_ > 0) {
            --hiddenDepth_;
            return;
        }
        if (frames_.empty()) return;
        MsmGroupFrame frame = std::move(frames_.back());
        frames_.pop_back();
        if (frame.Model.empty() || !IsFile(frame.Model)) return;
        std::vector<MsmPart>* list = BeginsWith(frame.Name, L"shapedata")  ? &data_.ArmorParts
                                     : BeginsWith(frame.Name, L"hairdata") ? &data_.HairParts
                                                                           : nullptr;
        if (list == nullptr) return;
        MsmPart part;
        const std::wstring fileName = FileNameOfPath(frame.Model);
        part.Label = frame.Index.empty() ? fileName : frame.Index + L" \u00B7 " + fileName;
        part.ModelFile = std::move(frame.Model);
        part.Skins = std::move(frame.Skins);
        list->push_back(std::move(part));
    }

    void ReadGroupKey(const std::wstring& key, std::string_view rest, std::string_view line) {
        MsmGroupFrame& frame = frames_.back();
        if (key == L"pathname" || key == L"specialpath") {
            frame.Folder = Resolve(baseFolder_, Quoted(line));
        } else if (key == L"model" || key == L"modelfilename") {
            frame.Model = Resolve(frame.Folder, Quoted(line));
        } else if (key == L"shapeindex" || key == L"hairindex") {
            frame.Index = AnsiToWideWithFallback(NextGameToken(rest));
        } else if (key == L"sourceskin") {
            frame.PendingSource = Resolve(frame.Folder, Quoted(line));
        } else if (key == L"targetskin" && !frame.PendingSource.empty()) {
            const std::wstring text = Quoted(line);
            std::wstring target = Resolve(frame.Folder, text);
            // Skins often lie beside the model rather than in the group's folder.
            if (!IsFile(target) && !frame.Model.empty()) target = Resolve(FolderOfPath(frame.Model), text);
            frame.Skins.push_back({std::move(frame.PendingSource), std::move(target)});
            frame.PendingSource.clear();
        }
    }

    const bool rule_;
    const std::wstring assetRoot_;
    const std::wstring baseFolder_;
    std::vector<MsmGroupFrame> frames_;
    std::size_t hiddenDepth_ = 0;
    std::wstring pendingName_;
    MsmRaceData data_;
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> resolved_;
    RegularFileCache files_;
};

}  // namespace

MsmRaceData ReadMsmRaceData(const std::wstring& file, bool classFolderRule, const std::wstring& assetRoot,
                            const std::wstring& basePath) {
    RaceDataReader reader(classFolderRule, assetRoot, basePath);
    LineReader lines(file);
    std::string_view line;
    while (lines.IsOpen() && lines.Next(line)) reader.ReadLine(line);
    return reader.Take();
}

const MsmPart* FindMsmPartById(const std::vector<MsmPart>& parts, const std::wstring& id) {
    const std::wstring prefix = id + L" \u00B7 ";
    for (const MsmPart& part : parts) {
        if (BeginsWith(part.Label, prefix)) return &part;
    }
    return nullptr;
}

void EditorApp::LoadMsmRaceData(const std::wstring& file, bool classFolderRule) {
    MsmRaceData data = ReadMsmRaceData(file, classFolderRule, MapRoot, Gfx.Base);
    GfxArmorParts = std::move(data.ArmorParts);
    GfxHairParts = std::move(data.HairParts);
    if (!data.BaseModel.empty()) Gfx.Base = std::move(data.BaseModel);
}

}  // namespace qor
