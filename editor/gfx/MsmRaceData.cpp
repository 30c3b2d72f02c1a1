#include "editor/gfx/MsmRaceData.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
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

using SharedPath = std::shared_ptr<const std::wstring>;

// A source and target skin as written, with the folders and model in force on their lines.
// They are resolved only when their group becomes a part: a damaged file can name thousands
// of skins in a folder of thousands of characters, and each resolved path holds it again.
struct SkinLines {
    std::string source;  // narrow, as in the file
    SharedPath sourceFolder;
    std::string target;
    SharedPath targetFolder;
    SharedPath model;  // null while the group has no model
};

// One open group while a race data file is read.
struct MsmGroupFrame {
    std::wstring name;  // lower case
    SharedPath folder;
    SharedPath model;
    std::wstring index;
    std::vector<SkinLines> skins;
    bool sourcePending = false;
    SkinLines pending;
};

class RaceDataReader {
public:
    RaceDataReader(bool classFolderRule, const std::wstring& assetRoot, const std::wstring& basePath,
                   FolderListings& files)
        : rule_(classFolderRule),
          assetRoot_(assetRoot),
          baseFolder_(std::make_shared<const std::wstring>(FolderOfPath(basePath))),
          files_(files) {}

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
            std::wstring text;
            if (key == L"basemodelfilename" && Quoted(line, text)) {
                const std::wstring base = Resolve(*baseFolder_, text);
                if (files_.IsFile(base)) data_.BaseModel = base;
            }
        } else {
            ReadGroupKey(key, rest, line);
        }
    }

    MsmRaceData Take() { return std::move(data_); }

private:
    // False when the line's quoted value is longer than any path: it names nothing.
    static bool Quoted(std::string_view line, std::wstring& text) {
        const std::string_view quoted = QuotedGameValue(line);
        if (quoted.size() > kLongestWindowsPathBytes) return false;
        text = AnsiToWideWithFallback(quoted);
        return text.size() <= kLongestWindowsPath;
    }

    std::wstring Resolve(const std::wstring& folder, const std::wstring& text) {
        return ResolveMsmPath(files_, rule_, *baseFolder_, assetRoot_, folder, text);
    }

    void OpenGroup() {
        if (hiddenDepth_ > 0 || frames_.size() >= kMaxGroupDepth) {
            ++hiddenDepth_;
            return;
        }
        MsmGroupFrame frame;
        frame.name = pendingName_;
        frame.folder = frames_.empty() ? baseFolder_ : frames_.back().folder;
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
        if (frame.model == nullptr || !files_.IsFile(*frame.model)) return;
        std::vector<MsmPart>* list = BeginsWith(frame.name, L"shapedata")  ? &data_.ArmorParts
                                     : BeginsWith(frame.name, L"hairdata") ? &data_.HairParts
                                                                           : nullptr;
        if (list == nullptr) return;
        MsmPart part;
        const std::wstring fileName = FileNameOfPath(*frame.model);
        part.Label = frame.index.empty() ? fileName : frame.index + L" \u00B7 " + fileName;
        part.ModelFile = *frame.model;
        for (const SkinLines& skin : frame.skins) {
            std::wstring source = Resolve(*skin.sourceFolder, AnsiToWideWithFallback(skin.source));
            if (source.empty()) continue;  // no source waited for this target
            const std::wstring targetText = AnsiToWideWithFallback(skin.target);
            std::wstring target = Resolve(*skin.targetFolder, targetText);
            // Skins often lie beside the model rather than in the group's folder.
            if (!files_.IsFile(target) && skin.model != nullptr) target = Resolve(FolderOfPath(*skin.model), targetText);
            part.Skins.push_back({std::move(source), std::move(target)});
        }
        list->push_back(std::move(part));
    }

    void ReadGroupKey(const std::wstring& key, std::string_view rest, std::string_view line) {
        MsmGroupFrame& frame = frames_.back();
        std::wstring text;
        if (key == L"shapeindex" || key == L"hairindex") {
            frame.index = AnsiToWideWithFallback(NextGameToken(rest));
        } else if (key != L"pathname" && key != L"specialpath" && key != L"model" && key != L"modelfilename" &&
                   key != L"sourceskin" && key != L"targetskin") {
            return;
        } else if (!Quoted(line, text)) {
            return;
        } else if (key == L"pathname" || key == L"specialpath") {
            frame.folder = std::make_shared<const std::wstring>(Resolve(*baseFolder_, text));
        } else if (key == L"model" || key == L"modelfilename") {
            std::wstring model = Resolve(*frame.folder, text);
            frame.model = model.empty() ? nullptr : std::make_shared<const std::wstring>(std::move(model));
        } else if (key == L"sourceskin") {
            frame.pending.source = QuotedGameValue(line);
            frame.pending.sourceFolder = frame.folder;
            frame.sourcePending = true;
        } else if (frame.sourcePending) {
            frame.pending.target = QuotedGameValue(line);
            frame.pending.targetFolder = frame.folder;
            frame.pending.model = frame.model;
            frame.skins.push_back(std::move(frame.pending));
            frame.pending = SkinLines();
            frame.sourcePending = false;
        }
    }

    const bool rule_;
    const std::wstring assetRoot_;
    const SharedPath baseFolder_;
    std::vector<MsmGroupFrame> frames_;
    std::size_t hiddenDepth_ = 0;
    std::wstring pendingName_;
    MsmRaceData data_;
    FolderListings& files_;
};

}  // namespace

MsmRaceData ReadMsmRaceData(const std::wstring& file, bool classFolderRule, const std::wstring& assetRoot,
                            const std::wstring& basePath) {
    FolderListings files;
    return ReadMsmRaceData(file, classFolderRule, assetRoot, basePath, files);
}

MsmRaceData ReadMsmRaceData(const std::wstring& file, bool classFolderRule, const std::wstring& assetRoot,
                            const std::wstring& basePath, FolderListings& files) {
    RaceDataReader reader(classFolderRule, assetRoot, basePath, files);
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
