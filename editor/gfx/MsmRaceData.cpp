#include "editor/gfx/MsmRaceData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"
#include "editor/app/EditorApp.h"
#include "editor/gfx/GameTextLine.h"
#include "editor/gfx/GfxPaths.h"

namespace qor {

namespace {

// Real race data nest two groups deep. Deeper groups are counted, not kept, so that a damaged
// file of nothing but "{" lines costs no memory; their lines are ignored.
constexpr std::size_t kMaxGroupDepth = 64;

bool BeginsWith(const std::wstring& text, std::wstring_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

using SharedPath = std::shared_ptr<const WrittenPath>;

// The folders in force on a group's lines: its own and its model's (null while it has no model).
struct SkinPlace {
    SharedPath folder;
    SharedPath modelFolder;
};

// A source and target skin as written: where their values lie in the group's skin text and
// the places in force on their lines. They are resolved only when their group becomes a part:
// a damaged file can name thousands of skins in a group that never does, and the few bytes
// kept of each keep such a group's cost near its size.
struct SkinLines {
    std::size_t source = 0;
    std::size_t target = 0;
    std::uint32_t sourceSize = 0;
    std::uint32_t targetSize = 0;
    std::uint32_t sourcePlace = 0;
    std::uint32_t targetPlace = 0;
};

// One open group while a race data file is read.
struct MsmGroupFrame {
    std::wstring name;  // lower case
    SharedPath folder;
    SharedPath model;
    SharedPath modelFolder;  // the folder of `model`, worked out once for all its skins
    std::wstring index;
    std::vector<SkinPlace> places;  // one more whenever the folder or the model changes
    std::string skinText;           // the skin values, narrow as in the file, one after another
    std::vector<SkinLines> skins;
    bool sourcePending = false;
    SkinLines pending;

    void ChangePlace() { places.push_back({folder, modelFolder}); }
    std::uint32_t Place() const { return static_cast<std::uint32_t>(places.size() - 1); }
    std::wstring SkinValue(std::size_t at, std::uint32_t size) const {
        return AnsiToWideWithFallback(std::string_view(skinText).substr(at, size));
    }
};

class RaceDataReader {
public:
    RaceDataReader(bool classFolderRule, const std::wstring& assetRoot, const std::wstring& basePath,
                   FolderListings& files)
        : rule_(classFolderRule),
          assetRoot_(WrittenPath::ChosenByUser(assetRoot)),
          // The base model is the user's set-up: chosen, or found and judged before.
          baseFolder_(std::make_shared<const WrittenPath>(WrittenPath::ChosenByUser(FolderOfPath(basePath)))),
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
                const WrittenPath base = Resolve(*baseFolder_, text);
                if (files_.IsFile(base.Openable())) data_.BaseModel = base.Openable();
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

    WrittenPath Resolve(const WrittenPath& folder, const std::wstring& text) {
        return ResolveMsmPath(files_, rule_, *baseFolder_, assetRoot_, folder, text);
    }

    // The openable path in a string of its own length: skins hold thousands of them, and one
    // assigned from the path would keep room for twice its length.
    std::wstring OpenableResolved(const WrittenPath& folder, const std::wstring& text) {
        return Resolve(folder, text).Openable();
    }

    // The folder of a group's references. A folder longer than any path this program can open
    // is taken in the full form Windows would open, so that dot parts by the thousand are worked
    // out once here and not again in each skin's path; one still that long, like one that
    // resolves to nothing, names no folder: the group keeps the folder it had.
    SharedPath GroupFolder(const std::wstring& text) {
        WrittenPath folder = OpenablePath(files_, Resolve(*baseFolder_, text));
        return folder.NamesFile() ? std::make_shared<const WrittenPath>(std::move(folder)) : nullptr;
    }

    void OpenGroup() {
        if (hiddenDepth_ > 0 || frames_.size() >= kMaxGroupDepth) {
            ++hiddenDepth_;
            return;
        }
        MsmGroupFrame frame;
        frame.name = pendingName_;
        frame.folder = frames_.empty() ? baseFolder_ : frames_.back().folder;
        frame.ChangePlace();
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
        if (frame.model == nullptr || !files_.IsFile(frame.model->Openable())) return;
        std::vector<MsmPart>* list = BeginsWith(frame.name, L"shapedata")  ? &data_.ArmorParts
                                     : BeginsWith(frame.name, L"hairdata") ? &data_.HairParts
                                                                           : nullptr;
        if (list == nullptr) return;
        MsmPart part;
        const std::wstring fileName = FileNameOfPath(frame.model->Openable());
        part.Label = frame.index.empty() ? fileName : frame.index + L" \u00B7 " + fileName;
        part.ModelFile = frame.model->Openable();
        part.Skins.reserve(frame.skins.size());
        for (const SkinLines& skin : frame.skins) {
            std::wstring source =
                OpenableResolved(*frame.places[skin.sourcePlace].folder, frame.SkinValue(skin.source, skin.sourceSize));
            // No source waited for this target, or its text names no file.
            if (source.empty()) continue;
            const SkinPlace& targetPlace = frame.places[skin.targetPlace];
            const std::wstring targetText = frame.SkinValue(skin.target, skin.targetSize);
            // A target that holds a NUL names no file, as a device below does: the skin is dropped.
            if (HoldsNul(targetText)) continue;
            std::wstring target = OpenableResolved(*targetPlace.folder, targetText);
            // Skins often lie beside the model rather than in the group's folder.
            if (!files_.IsFile(target) && targetPlace.modelFolder != nullptr) {
                target = OpenableResolved(*targetPlace.modelFolder, targetText);
            }
            // A skin is kept though its file is missing, but never when its text names no file (a
            // device, another machine): the studio would open that as a texture.
            if (target.empty()) continue;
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
            if (SharedPath folder = GroupFolder(text)) {
                frame.folder = std::move(folder);
                frame.ChangePlace();
            }
        } else if (key == L"model" || key == L"modelfilename") {
            WrittenPath model = Resolve(*frame.folder, text);
            frame.model = model.NamesFile() ? std::make_shared<const WrittenPath>(std::move(model)) : nullptr;
            frame.modelFolder =
                frame.model == nullptr ? nullptr : std::make_shared<const WrittenPath>(FolderOfPath(*frame.model));
            frame.ChangePlace();
        } else if (key == L"sourceskin") {
            const std::string_view value = QuotedGameValue(line);
            frame.pending.source = frame.skinText.size();
            frame.pending.sourceSize = static_cast<std::uint32_t>(value.size());
            frame.pending.sourcePlace = frame.Place();
            frame.skinText.append(value);
            frame.sourcePending = true;
        } else if (frame.sourcePending) {
            const std::string_view value = QuotedGameValue(line);
            frame.pending.target = frame.skinText.size();
            frame.pending.targetSize = static_cast<std::uint32_t>(value.size());
            frame.pending.targetPlace = frame.Place();
            frame.skinText.append(value);
            frame.skins.push_back(frame.pending);
            frame.sourcePending = false;
        }
    }

    const bool rule_;
    const WrittenPath assetRoot_;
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
