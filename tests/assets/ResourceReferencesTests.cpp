/*
 * Checks how names of other files are pulled out of resources: IFL frame lists, quoted names in
 * effect text, MDE effect meshes built byte by byte below, and gr2 models and spt trees written
 * with the model writer encoders. Also checks the extension and relative-path predicates, and how
 * a named texture is resolved against its model's folder and the asset root. The last part drives
 * AssetCatalogue::FindMissingDependencies, which follows names from a property file through its
 * model and any effects it reaches, and lists each file that is absent or unreadable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/ResourceReferences.h"
#include "core/ByteView.h"
#include "core/FileIo.h"
#include "demo/DemoAssetRoot.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"
#include "runtimes/modelwriter/SptFileWriter.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;
using test::WriteFileBytes;
using Names = std::vector<std::string>;

// --- Readers -------------------------------------------------------------------------------

TEST(ResourceReaders, IflLinesAreCutAfterTheirFirstImageExtension) {
    TempFolder folder;
    const std::wstring path = folder / L"fire.ifl";
    ASSERT_TRUE(WriteFileBytes(path,
                               "fire01.dds 30\r\n"
                               "Frame.DDS\n"
                               "pic.jpeg\n"
                               "# skipped.dds\n"
                               "\n"
                               "a.tga.dds\n"
                               "  \"Quoted Name.tga\"  \r\n"
                               "no image here\n"
                               "last.bmp"));
    // Lines are trimmed and unquoted, and cut after the first image extension that a blank or the
    // line end follows, so a.tga.dds stays whole while the 30 after fire01.dds is dropped. Lines
    // starting with #, empty lines and lines with no image name are skipped. The last line counts
    // without a line end.
    EXPECT_EQ(ReadIflEntries(path), (Names{"fire01.dds", "Frame.DDS", "a.tga.dds", "Quoted Name.tga", "last.bmp"}));
    EXPECT_TRUE(ReadIflEntries(folder / L"none.ifl").empty());
}

TEST(ResourceReaders, QuotedTextsWithADotAreReferences) {
    TempFolder folder;
    const std::wstring path = folder / L"fire.mse";
    ASSERT_TRUE(WriteFileBytes(path,
                               "Texture \"flame.dds\" Name \"Fire\"\r\n"
                               "Mesh \"spark.mde\" \"open.dds\n"
                               "\"a.wav\"\"b.ogg\" \"\" unquoted.dds\n"
                               "Trailing \""));
    // Only closed quotes on one line count, and only when their text holds a dot. So Fire, the
    // empty pair, the unclosed open.dds and the trailing quote add nothing, and adjacent
    // "a.wav""b.ogg" give two names.
    EXPECT_EQ(ScanQuotedReferences(path), (Names{"flame.dds", "spark.mde", "a.wav", "b.ogg"}));
    EXPECT_TRUE(ScanQuotedReferences(folder / L"none.mse").empty());
}

// An effect mesh: per object a 32-byte name and a 128-byte texture, then its frames.
struct MdeObject {
    std::string texture;
    std::vector<std::vector<std::int32_t>> frames;  // vertex, index and texture-coordinate counts
};

// Layout: the magic, one 0x01 byte, and int32 object and frame counts, 19 bytes with a ten-letter
// magic. Each object then has its 160-byte record, with "name" at 0 and the texture at 32.
// EffectData writes the first frame's counts once after the record, then 4 zero bytes per frame.
// Other magics write 5 zero bytes per frame followed by that frame's counts. The counts in the
// header are written as given, so a case can declare objects or frames it never supplies.
std::string MdeFile(const std::string& magic, std::int32_t objectCount, std::int32_t frameCount,
                    const std::vector<MdeObject>& objects) {
    const bool effectData = magic == "EffectData";
    std::string bytes = magic + '\x01';
    AppendLittleEndian(bytes, objectCount);
    AppendLittleEndian(bytes, frameCount);
    for (const MdeObject& object : objects) {
        std::string record(160, '\0');
        record.replace(0, 4, "name");
        record.replace(32, object.texture.size(), object.texture);
        bytes += record;
        if (effectData) {
            for (std::int32_t count : object.frames.at(0)) AppendLittleEndian(bytes, count);
        }
        for (const std::vector<std::int32_t>& counts : object.frames) {
            bytes += effectData ? std::string(4, '\0') : std::string(5, '\0');
            if (!effectData) {
                for (std::int32_t count : counts) AppendLittleEndian(bytes, count);
            }
            // Counts beyond the limits get no data: the reader must refuse them before it looks.
            const bool usable = counts[0] >= 0 && counts[0] <= 1000000 && counts[1] >= 0 && counts[1] <= 3000000 &&
                                counts[2] >= 0 && counts[2] <= 1000000;
            if (usable) bytes += std::string(12 * counts[0] + 8 * counts[1] + 8 * counts[2], '\0');
        }
    }
    return bytes;
}

TEST(ResourceReaders, MdeTextureNamesAndTheLimitsThatEmptyTheList) {
    const std::vector<std::int32_t> small = {3, 3, 3};
    // Each object takes 160 + 12 + 2 x (4 + 84) = 348 bytes after the 19 of the file's start.
    const std::vector<MdeObject> two = {{"flame.dds", {small, small}}, {"smoke.dds", {small, small}}};
    struct Case {
        const char* what;
        std::string bytes;
        Names expected;
    } cases[] = {
        {"EffectData", MdeFile("EffectData", 2, 2, two), {"flame.dds", "smoke.dds"}},
        {"MDEData002", MdeFile("MDEData002", 2, 2, two), {"flame.dds", "smoke.dds"}},
        {"other magic", MdeFile("MDEData003", 2, 2, two), {}},
        {"no objects", MdeFile("EffectData", 0, 1, {}), {}},
        {"129 objects", MdeFile("EffectData", 129, 1, {}), {}},
        {"4097 frames", MdeFile("EffectData", 1, 4097, {}), {}},
        {"too many vertices", MdeFile("MDEData002", 1, 1, {{"a.dds", {{1000001, 0, 0}}}}), {}},
        {"too many indices", MdeFile("MDEData002", 1, 1, {{"a.dds", {{0, 3000001, 0}}}}), {}},
        {"negative vertices", MdeFile("MDEData002", 1, 1, {{"a.dds", {{-1, 0, 0}}}}), {}},
        {"negative coordinates", MdeFile("MDEData002", 1, 1, {{"a.dds", {{0, 0, -1}}}}), {}},
        {"data past the end", MdeFile("EffectData", 2, 2, two).substr(0, 700), {}},
        {"cut inside the second texture",
         MdeFile("EffectData", 2, 2, two).substr(0, 19 + 348 + 32 + 3),
         {"flame.dds", "smo"}},
        {"empty texture", MdeFile("EffectData", 1, 1, {{"", {small}}}), {""}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::wstring path = folder / L"mesh.mde";
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        EXPECT_EQ(ReadMdeTextureNames(path), c.expected) << c.what;
    }
    EXPECT_TRUE(ReadMdeTextureNames(folder / L"none.mde").empty());
}

TEST(ResourceReaders, ModelAndTreeTextureNamesThroughTheirRuntimes) {
    TempFolder folder;
    Gr2FileContent model;
    // Absent and empty names are dropped, while order and case are kept.
    model.textures = {"wood.tga", std::nullopt, "", "Bark.DDS"};
    ASSERT_TRUE(WriteFileBytes(folder / L"house.gr2", EncodeGr2File(model)));
    SptFileContent tree;
    tree.branchTexture = "bark.tga";
    tree.compositeTexture = "crown.dds";
    tree.leafTextures = {"leaf1.tga", std::nullopt, "leaf2.tga"};
    // The tree gives its branch, composite and leaf names in that order, skipping absent leaves.
    tree.frondTextures = {"frond.tga"};  // not one of the names the export takes
    ASSERT_TRUE(WriteFileBytes(folder / L"oak.spt", EncodeSptFile(tree)));
    ASSERT_TRUE(WriteFileBytes(folder / L"broken.gr2", "not a model"));
    ASSERT_TRUE(WriteFileBytes(folder / L"broken.spt", "not a tree"));

    Names names;
    EXPECT_TRUE(ReadGr2TextureNames(folder / L"house.gr2", names));
    EXPECT_EQ(names, (Names{"wood.tga", "Bark.DDS"}));
    EXPECT_TRUE(ReadSptTextureNames(folder / L"oak.spt", names));
    EXPECT_EQ(names, (Names{"bark.tga", "crown.dds", "leaf1.tga", "leaf2.tga"}));
    // names still holds the tree's names here, so the emptiness check shows that a failed read
    // clears the list. Each read fails on a file that is not its format and on one that does not
    // exist.
    for (const wchar_t* unreadable : {L"broken.gr2", L"broken.spt", L"none.gr2", L"none.spt"}) {
        EXPECT_FALSE(ReadGr2TextureNames(folder / unreadable, names) || ReadSptTextureNames(folder / unreadable, names))
            << unreadable;
        EXPECT_TRUE(names.empty());
    }
}

// Granny takes narrow paths: a model in a folder named outside the ANSI code page is read
// through its short form, not through the best-fit name of another folder, and counts as
// unreadable when no narrow form reaches it.
TEST(ResourceReaders, ModelTextureNamesFromFoldersNamedOutsideTheCodePage) {
    TempFolder folder;
    const std::wstring lodz = folder / L"Mapy \u0142\u00f3d\u017a\\house.gr2";
    const std::wstring mixed = folder / L"Mapy \u0142\u00f3d\u017a \u5730\u56fe\\house.gr2";
    Gr2FileContent model;
    model.textures = {"wood.tga"};
    Gr2FileContent decoy;
    decoy.textures = {"decoy.tga"};
    ASSERT_TRUE(WriteFileBytes(lodz, EncodeGr2File(model)));
    ASSERT_TRUE(WriteFileBytes(mixed, EncodeGr2File(model)));
    // The decoy folder's name is a plain-letter look-alike of the lodz folder and holds other
    // textures. A read that reached it by a best-fit narrow name would yield decoy.tga.
    ASSERT_TRUE(WriteFileBytes(folder / L"Mapy l\u00f3dz\\house.gr2", EncodeGr2File(decoy)));

    Names names;
    for (const std::wstring& path : {lodz, mixed}) {
        EXPECT_TRUE(ReadGr2TextureNames(path, names));
        EXPECT_EQ(names, Names{"wood.tga"});
    }
    // With short forms unavailable for this scope, the mixed folder has no narrow form, so its
    // model cannot be read.
    const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
    EXPECT_FALSE(ReadGr2TextureNames(mixed, names));
    AssetCatalogue catalogue;
    catalogue.root = folder.Path();
    ASSERT_TRUE(WriteFileBytes(folder / L"thing.prb", "YPRT\r\n"));
    AssetEntry entry;
    entry.propertyPath = folder / L"thing.prb";
    entry.modelPath = mixed;
    entry.modelPresent = true;
    // The model file exists but is unreadable, so it is reported as missing. The property file
    // holds only its header and adds nothing.
    EXPECT_EQ(catalogue.FindMissingDependencies(entry), std::vector<std::wstring>{mixed});
}

// --- Path tests ----------------------------------------------------------------------------

TEST(ResourcePathTests, Extensions) {
    // Extensions are known only as the final one and in any case; a trailing comma, a bare dot or
    // an unknown last extension is refused.
    for (const char* yes : {"x.DDS", "a\\b.Gr2", "sound.ogg", "env.msenv", "a.b.mdatr"}) {
        EXPECT_TRUE(HasResourceExtension(yes)) << yes;
    }
    for (const char* no : {"x.dds2", "x.tar.gz", "nodot", "Bark.DDS,", "x.", ""})
        EXPECT_FALSE(HasResourceExtension(no)) << no;

    // LowerCaseExtension looks only at the last path element, and a name whose only dot leads it,
    // like .. itself, has none.
    const struct {
        std::wstring path;
        bool text;
        bool texture;
        std::wstring extension;
    } cases[] = {
        {L"a\\Fire.MSE", true, false, L".mse"},
        {L"list.IFL", true, false, L".ifl"},
        {L"x\\set.txt", true, false, L".txt"},
        {L"water\\01.dds", false, true, L".dds"},
        {L"pic.JPEG", false, true, L".jpeg"},
        {L"model.gr2", false, false, L".gr2"},
        {L"folder.txt\\noext", false, false, L""},
        {L"dir\\.dds", false, false, L""},  // a name whose only dot is its first character
        {L"..", false, false, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTextDependency(c.path), c.text) << c.path;
        EXPECT_EQ(IsTextureFile(c.path), c.texture) << c.path;
        EXPECT_EQ(LowerCaseExtension(c.path), c.extension) << c.path;
    }
}

// Safe means non-empty, relative, without a drive, colon, root, share, trailing separator or any .
// or .. element. Doubled separators and dots inside a name are allowed.
TEST(ResourcePathTests, SafeRelativePaths) {
    for (const wchar_t* safe : {L"a\\b.dds", L"a/b/c.txt", L"a\\\\b", L"name", L"..a\\b..", L"vira work\\x"}) {
        EXPECT_TRUE(IsSafeRelativePath(safe)) << safe;
    }
    for (const wchar_t* unsafe : {L"", L"a\\..\\b", L"..", L".\\a", L"a\\", L"a/", L"C:a", L"C:\\a", L"\\a", L"/a",
                                  L"\\\\server\\share\\a", L"a\\b:c", L"a\\.\\b"}) {
        EXPECT_FALSE(IsSafeRelativePath(unsafe)) << unsafe;
    }
}

// --- Resolving names -----------------------------------------------------------------------

// An asset root with a model folder: beside the naming file lie wood.dds, leaf.tga and
// leaf.dds; under the root tex\stone.tga.
class NamedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds one byte. Only whether a file exists matters to the resolver.
        for (const wchar_t* file : {L"model\\wood.dds", L"model\\leaf.tga", L"model\\leaf.dds", L"tex\\stone.tga"}) {
            ASSERT_TRUE(WriteFileBytes(JoinPath(root, file), "x"));
        }
    }
    std::wstring Resolve(const char* name, bool tree) const {
        // Resolves against the fixture's root and model path; tree selects the preference for DDS
        // files.
        return ResolveNamedFile(name, root, model, tree).Shown();
    }

    TempFolder folder;
    const std::wstring root = folder / L"vira work";
    const std::wstring model = JoinPath(root, L"model\\house.gr2");
    // Ends with a backslash so expected paths can append file names directly.
    const std::wstring modelFolder = JoinPath(root, L"model\\");
};

// A bare name is looked for beside the model, and a missing .tga or .bmp falls back to the .dds of
// the same stem there. A rooted name that exists under root is used as is. Otherwise the file of
// that name beside the model stands in. When nothing exists, such as gone.tga, the rebased path is
// returned so that it can be reported.
TEST_F(NamedFiles, FallsBackToDdsAndToTheFileBesideTheModel) {
    EXPECT_EQ(Resolve("wood.tga", false), modelFolder + L"wood.dds");
    EXPECT_EQ(Resolve("d:\\vira work\\tex\\stone.tga", false), root + L"\\tex/stone.tga");
    EXPECT_EQ(Resolve("d:\\vira work\\elsewhere\\leaf.bmp", false), modelFolder + L"leaf.dds");
    EXPECT_EQ(Resolve("d:\\vira work\\elsewhere\\wood.dds", false), modelFolder + L"wood.dds");
    EXPECT_EQ(Resolve("d:\\vira work\\tex\\gone.tga", false), root + L"\\tex/gone.tga");
    // A tree prefers the DDS beside it even when the named file exists.
    EXPECT_EQ(Resolve("leaf.tga", false), modelFolder + L"leaf.tga");
    EXPECT_EQ(Resolve("leaf.tga", true), modelFolder + L"leaf.dds");
    // A network name is taken as it stands, never tried with other extensions.
    EXPECT_EQ(Resolve("\\\\server\\share\\wood.tga", false), L"//server/share/wood.tga");
}

// --- Missing dependencies ------------------------------------------------------------------

class Dependencies : public NamedFiles {
protected:
    AssetEntry Entry(const std::wstring& modelRelative) const {
        AssetEntry entry;
        entry.propertyPath = JoinPath(root, L"property\\thing.prb");
        entry.modelPath = JoinPath(root, modelRelative);
        entry.modelPresent = true;  // as the catalogue holds it: the model is looked at again
        return entry;
    }
    void Write(const std::wstring& relative, const std::string& bytes) const {
        ASSERT_TRUE(WriteFileBytes(JoinPath(root, relative), bytes));
    }
    // The catalogue gets only its root and is not loaded; the entry alone drives the check.
    std::vector<std::wstring> Missing(const std::wstring& modelRelative) const {
        AssetCatalogue catalogue;
        catalogue.root = root;
        return catalogue.FindMissingDependencies(Entry(modelRelative));
    }
};

TEST_F(Dependencies, FollowsEveryKindOfNameAndReportsEachMissingFileOnce) {
    // The chain runs from the property file to the model and its names, then into fire.mse, its
    // quoted names, the mesh's texture and the frame list. The model's misses come first in order,
    // then the effect's. wood.tga is met by wood.dds. An existing but unreadable model counts as
    // missing, and so does a share name. The second naming of shared.tga, in other case and
    // through a . element, adds no second entry.
    Write(L"property\\thing.prb", "YPRT\r\n1\r\nbuildingfile \"d:\\vira work\\model\\house.gr2\"\r\n");
    Gr2FileContent house;
    house.textures = {"wood.tga",  // wood.dds beside the model stands in
                      "d:\\vira work\\effect\\fire.mse", "Shared.TGA", "d:\\vira work\\model\\broken.gr2",
                      "\\\\server\\share\\remote.dds"};
    Write(L"model\\house.gr2", EncodeGr2File(house));
    Write(L"model\\broken.gr2", "exists, but no model");
    Write(L"effect\\fire.mse",
          "Texture \"flame.dds\"\r\n"
          "Mesh \"spark.mde\"\r\n"
          "List \"anim.ifl\"\r\n"
          "Again \"d:\\vira work\\model\\.\\shared.tga\"\r\n");
    Write(L"effect\\spark.mde", MdeFile("EffectData", 1, 1, {{"spark.dds", {{0, 0, 0}}}}));
    Write(L"effect\\anim.ifl", "frame01.dds\r\nframe02.dds\r\n");
    Write(L"effect\\frame01.dds", "x");

    EXPECT_EQ(Missing(L"model\\house.gr2"), (std::vector<std::wstring>{
                                                modelFolder + L"Shared.TGA",
                                                root + L"\\model/broken.gr2",
                                                L"//server/share/remote.dds",
                                                root + L"\\effect/flame.dds",  // beside "effect/fire.mse"
                                                root + L"\\effect/spark.dds",
                                                root + L"\\effect/frame02.dds",
                                            }));
}

TEST_F(Dependencies, MissingPropertyAndModelFilesAndAnUnreadableTree) {
    // A missing property file and a missing model are both reported, property first. Once the
    // property file exists, a tree file its runtime cannot read is reported like a missing one.
    EXPECT_EQ(Missing(L"model\\none.gr2"),
              (std::vector<std::wstring>{JoinPath(root, L"property\\thing.prb"), JoinPath(root, L"model\\none.gr2")}));
    Write(L"property\\thing.prb", "YPRT\r\n1\r\n");
    Write(L"tree\\oak.spt", "no tree");
    EXPECT_EQ(Missing(L"tree\\oak.spt"), (std::vector<std::wstring>{JoinPath(root, L"tree\\oak.spt")}));
}

// The demo root names every texture its models, trees and effect need, by every route the
// check knows (model names, the DDS stand-ins, the effect's quoted names).
TEST(DemoDependencies, NoDemoPropertyMissesAFile) {
    TempFolder temp;
    const std::wstring root = temp / L"vira work";
    std::wstring message;
    // The demo root is written fresh, loaded with a favourites file beside it, and must yield
    // exactly kDemoPropertyFileCount entries before each is checked.
    ASSERT_TRUE(WriteDemoAssetRoot(root, message));
    AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load(root, temp / L"DivozeFavorites.txt", message, true));
    ASSERT_EQ(catalogue.entries.size(), static_cast<std::size_t>(kDemoPropertyFileCount));
    for (const AssetEntry& entry : catalogue.entries) {
        EXPECT_EQ(catalogue.FindMissingDependencies(entry), std::vector<std::wstring>{}) << entry.propertyPath;
    }
}

}  // namespace
}  // namespace qor
