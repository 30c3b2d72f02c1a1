// Saving an edited effect: asset references in canonical form, scaled MDE copies, the checks
// before anything is written, and the editor's save with its outside-change guard, its
// backups and no orphan copies after a failure.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "demo/DemoImages.h"
#include "editor/effects/EffectAssetPaths.h"
#include "editor/effects/MseAssetCopies.h"
#include "editor/effects/MseDocument.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/effects/MdeBytes.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

// Expected messages are compared exactly, so their wording must match the code under test
// character for character.
const std::wstring kOutsideChange =
    L"Die MSE wurde außerhalb des Editors verändert. Bitte neu laden oder unter anderem Namen speichern.";
const std::wstring kDamaged = L"MDE-Geometrie ist beschädigt. Es wurde nichts gespeichert.";
const std::wstring kTextureMissing = L"MDE-Textur fehlt oder ihr Pfad passt nicht ins MDE-Format.";

// Three vertices of three floats each; the scaled-save test doubles every value.
const std::vector<float> kTriangle = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// One object of one frame holding a triangle.
std::string TriangleMde(const std::string& texture, const std::vector<float>& positions = kTriangle) {
    // The counts 3, 3, 1 are passed with the frame here, while the per-object form takes them with
    // the object. The refusal cases vary these counts.
    test::MdeBytes mde(true, 1, 1);
    mde.Object(texture, {});
    mde.Frame(1.0f, {3, 3, 1}, positions, {0, 1, 2}, {0.5f, 0.5f}, {0, 0, 0});
    return mde.bytes;
}

// A 4 by 4 DDS of one solid colour. Other tests write a single byte as a DDS, so the save only
// needs the file to exist.
std::string Texture() {
    return EncodeDds(4, 4, [](float, float, int, int) { return Rgba{200, 100, 50, 255}; });
}

// Two mesh groups naming one MDE file, once beside the script and once by the author's
// absolute path, and a particle group with a quoted and an unquoted texture.
const std::string kScript =
    "Group Mesh\n{\n    MeshFileName \"a.mde\"\n}\n"
    "Group Mesh\n{\n    MeshFileName \"D:\\Game\\VIRA WORK\\effect\\a.mde\"\n}\n"
    "Group Particle\n{\n    Group EmitterProperty\n    {\n        EmittingSize 1 1 1\n    }\n"
    "    Group ParticleProperty\n    {\n        List TextureFiles\n        {\n"
    "            \"p.tga\"\n            unquoted.dds\n        }\n    }\n}\n";

// Only the size is set; every other field keeps its default.
EffectAdjustment Sized(float size) {
    EffectAdjustment adjustment;
    adjustment.size = size;
    return adjustment;
}

// The from string must occur in the text. Otherwise find returns npos and replace throws
// std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// SetUp writes the textures tex.dds and p.dds, a mesh whose texture is written as tex.tga, and the
// script, then reads the script. Each reference resolves to a file only because .tga references
// are found as .dds files.
class EffectSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::WriteFileBytes(effects + L"\\tex.dds", Texture()));
        ASSERT_TRUE(test::WriteFileBytes(effects + L"\\p.dds", Texture()));
        ASSERT_TRUE(test::WriteFileBytes(effects + L"\\a.mde", TriangleMde("tex.tga")));
        ASSERT_TRUE(test::WriteFileBytes(effects + L"\\fire.mse", kScript));
        std::wstring message;
        ASSERT_TRUE(document.Read(effects + L"\\fire.mse", message));
    }

    // Every file below the temporary folder.
    std::set<std::wstring> Files() const {
        std::set<std::wstring> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
            if (entry.is_regular_file()) files.insert(entry.path().native());
        }
        return files;
    }

    test::TempFolder folder;
    // Members are initialised in declaration order. root needs folder and effects needs root, so
    // the three must stay in this order.
    const std::wstring root = folder / L"root";
    const std::wstring effects = root + L"\\effect";
    MseDocument document;
};

// Bad targets and out-of-range values are refused before any asset is looked at, and outputs are
// cleared even on refusal.
TEST_F(EffectSave, RefusesTargetsAndValuesBeforeAnythingElse) {
    struct Case {
        const char* name;
        std::wstring target;
        EffectAdjustment adjustment;
        std::wstring message;
    };
    EffectAdjustment badAxis;
    badAxis.longAxis = 3;
    EffectAdjustment badColour;
    badColour.green = 1.2f;  // refused even with colour off
    EffectAdjustment narrow;
    narrow.width = 0.04f;
    EffectAdjustment longer;
    longer.length = 8.5f;
    const std::wstring target = effects + L"\\out.mse";
    const Case cases[] = {
        {"relative target", L"out.mse", {}, L"Bitte eine absolute .mse-Zieldatei wählen."},
        {"another extension", effects + L"\\out.txt", {}, L"Bitte eine absolute .mse-Zieldatei wählen."},
        {"width 0.04", target, narrow, L"Ungültige Effektgröße."},
        {"length 8.5", target, longer, L"Ungültige Effektgröße."},
        {"size not finite", target, Sized(NAN), L"Ungültige Effektgröße."},
        {"long axis 3", target, badAxis, L"Ungültige Längsachse."},
        {"green 1.2", target, badColour, L"Ungültige Effektfarbe."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs list starts non-empty so the test can show that a refusal empties it.
        std::vector<PathAndText> outputs = {{L"stale", "x"}};
        std::wstring message;
        EXPECT_FALSE(document.Save(c.target, root, c.adjustment, 1, outputs, message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(outputs.empty());
    }
    std::vector<PathAndText> outputs;
    std::wstring message;
    // A document that never read a script is refused with the target message even though the
    // target itself is valid.
    EXPECT_FALSE(MseDocument().Save(target, root, {}, 1, outputs, message));
    EXPECT_EQ(message, L"Bitte eine absolute .mse-Zieldatei wählen.");
    // The extension check ignores case, and a size of 8 is inside the accepted range.
    EXPECT_TRUE(document.Save(effects + L"\\OUT.MSE", root, Sized(8.0f), 1, outputs, message));
}

// A colour-only change produces a single output, the script itself. Its mesh and quoted texture
// references are still rewritten into canonical form.
TEST_F(EffectSave, AColourChangeWritesNoCopyButCanonicalReferences) {
    EffectAdjustment colour;
    colour.colorOverride = true;
    colour.red = 0.5f;
    std::vector<PathAndText> outputs;
    // The message starts non-empty so the test can show that a successful save clears it.
    std::wstring message = L"old";
    const std::wstring target = folder / L"out\\fire.mse";
    ASSERT_TRUE(document.Save(target, root, colour, 1, outputs, message));
    EXPECT_TRUE(message.empty());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].path, target);
    std::string expected = document.ApplyAdjustment(colour);
    // Both spellings of the mesh reference resolve to the same file and get the same canonical
    // text. The relative and the absolute form both end up under the fixed prefix d:/vira work,
    // whatever the temporary root is. The unquoted texture entry is left as written, and its
    // file's absence does not stop the save.
    expected = Replaced(expected, "\"a.mde\"", "\"d:/vira work/effect/a.mde\"");
    expected = Replaced(expected, "\"D:\\Game\\VIRA WORK\\effect\\a.mde\"", "\"d:/vira work/effect/a.mde\"");
    expected = Replaced(expected, "\"p.tga\"", "\"d:/vira work/effect/p.dds\"");
    EXPECT_EQ(outputs[0].bytes, expected);
}

TEST_F(EffectSave, ASizeChangeCopiesEveryMeshReferenceInTextOrder) {
    std::vector<PathAndText> outputs;
    std::wstring message;
    const std::wstring target = effects + L"\\fire_edited.mse";
    // Both mesh references name the same file, yet each gets its own copy. The copies are numbered
    // 0 and 1 in text order with the stamp 77, and they come before the script in the outputs.
    ASSERT_TRUE(document.Save(target, root, Sized(2.0f), 77, outputs, message));
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].path, effects + L"\\qor-effect-77-0.mde");
    EXPECT_EQ(outputs[1].path, effects + L"\\qor-effect-77-1.mde");
    std::vector<float> doubled;
    for (float value : kTriangle) doubled.push_back(value * 2);
    // A copy doubles every position and rewrites its texture field from tex.tga to the canonical
    // path of tex.dds.
    const std::string copy = TriangleMde("d:/vira work/effect/tex.dds", doubled);
    EXPECT_EQ(outputs[0].bytes, copy);
    EXPECT_EQ(outputs[1].bytes, copy);
    EXPECT_EQ(outputs[2].path, target);
    std::string expected = Replaced(kScript, "EmittingSize 1 1 1", "EmittingSize 2.000000 2.000000 2.000000");
    expected = Replaced(expected, "\"a.mde\"", "\"d:/vira work/effect/qor-effect-77-0.mde\"");
    expected =
        Replaced(expected, "\"D:\\Game\\VIRA WORK\\effect\\a.mde\"", "\"d:/vira work/effect/qor-effect-77-1.mde\"");
    expected = Replaced(expected, "\"p.tga\"", "\"d:/vira work/effect/p.dds\"");
    EXPECT_EQ(outputs[2].bytes, expected);
    // Nothing is written by building the outputs.
    EXPECT_FALSE(test::FileExists(outputs[0].path));
}

TEST_F(EffectSave, MissingAssetsStopTheSave) {
    std::vector<PathAndText> outputs;
    std::wstring message;
    // Replaces the mesh with one whose texture file does not exist.
    ASSERT_TRUE(test::WriteFileBytes(effects + L"\\a.mde", TriangleMde("gone.tga")));
    // Without scaling the mesh's own texture is not looked at.
    EXPECT_TRUE(document.Save(effects + L"\\x.mse", root, {}, 1, outputs, message));
    // With scaling, the copy must rewrite the mesh's texture, so the missing texture stops the
    // save and no output is kept.
    EXPECT_FALSE(document.Save(effects + L"\\x.mse", root, Sized(2.0f), 1, outputs, message));
    EXPECT_EQ(message, kTextureMissing);
    EXPECT_TRUE(outputs.empty());

    ASSERT_TRUE(DeleteFileW((effects + L"\\p.dds").c_str()));
    EXPECT_FALSE(document.Save(effects + L"\\x.mse", root, {}, 1, outputs, message));
    // The message names the reference as the script writes it (p.tga), not the .dds file that was
    // looked for.
    EXPECT_EQ(message, L"Ein Effekt-Asset fehlt: p.tga");
    EXPECT_TRUE(outputs.empty());

    // A mesh named by a device is a missing asset (a text holding a NUL is no effect document).
    for (const std::string& name : test::DeviceNames(".mde")) {
        SCOPED_TRACE(name);
        // Swaps the relative mesh reference for a device name and keeps the rest of the script.
        ASSERT_TRUE(document.SetText(Replaced(kScript, "\"a.mde\"", "\"" + name + "\""), message));
        EXPECT_FALSE(document.Save(effects + L"\\x.mse", root, {}, 1, outputs, message));
        // The name is widened byte by byte, which matches the message only for ASCII names.
        EXPECT_EQ(message, L"Ein Effekt-Asset fehlt: " + std::wstring(name.begin(), name.end()));
        EXPECT_TRUE(outputs.empty());
    }
}

// Paths under the root, compared without case and after collapsing "..", become d:/vira work/ plus
// the rest. Other paths keep their spelling with forward slashes. The root itself stays as
// spelled, and vira work2 is not under it despite the shared prefix. A refused path leaves the
// text empty rather than at its old value.
TEST(MseAssetPaths, CanonicalForms) {
    struct Case {
        std::wstring path;
        bool ok;
        std::string text;
    };
    const std::wstring root = L"D:\\vira work";
    std::vector<Case> cases = {
        {L"D:\\vira work\\effect\\fire\\a.mde", true, "d:/vira work/effect/fire/a.mde"},
        {L"d:\\VIRA WORK\\effect\\a.mde", true, "d:/vira work/effect/a.mde"},  // Windows names ignore case
        {L"D:\\vira work\\x\\..\\b.dds", true, "d:/vira work/b.dds"},
        {L"E:\\other\\a.mde", true, "E:/other/a.mde"},
        {L"D:\\vira work2\\a.mde", true, "D:/vira work2/a.mde"},
        {L"D:\\vira work", true, "D:/vira work"},
        {L"D:\\vira work\\\xD800.dds", false, ""},  // no code page holds a lone surrogate
    };
    // Characters that only a best-fit mapping would write.
    if (GetACP() == 1252) {
        // On code page 1252 the accented character has an exact byte and is written as that byte.
        // The other two characters have no exact byte and are refused.
        cases.push_back({L"D:\\vira work\\\x0100.dds", false, ""});
        cases.push_back({L"D:\\vira work\\\x4E2D.dds", false, ""});
        cases.push_back({L"D:\\vira work\\\x00E9.dds", true, "d:/vira work/\xE9.dds"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        std::string text = "old";
        EXPECT_EQ(MakeMseAssetPath(c.path, root, text), c.ok);
        EXPECT_EQ(text, c.text);
    }
}

// Game paths under VIRA WORK map onto the root. Bare names are looked up beside the script before
// the root: a.mde exists in both places, and the script's folder wins. A .tga reference is found
// as .dds, while .mde and .IFL names are never tried as .dds. The resolver returns an empty path
// when no file is found.
TEST(MseAssetPaths, ResolvesLikeTheLoaderWithQuotesAndAnyExtensionCase) {
    test::TempFolder folder;
    const std::wstring root = folder / L"root";
    const std::wstring effects = folder / L"effects";
    for (const std::wstring& file : {root + L"\\effect\\a.mde", root + L"\\effect\\fire.dds", effects + L"\\a.mde",
                                     effects + L"\\ring.dds"}) {
        ASSERT_TRUE(test::WriteFileBytes(file, "x"));
    }
    struct Case {
        const char* reference;
        std::wstring expected;
    };
    const Case cases[] = {
        {"\"D:\\Game\\VIRA WORK\\effect\\a.mde\"", root + L"\\effect\\a.mde"},
        {"\"a.mde\"", effects + L"\\a.mde"},  // beside the script first
        {"effect/fire.tga", root + L"\\effect\\fire.dds"},
        {"ring.mde", L""},
        {"ring.MDE", L""},  // never tried as .dds, in any case
        {"ring.IFL", L""},
        {"\"ring.tga\"", effects + L"\\ring.dds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(ResolveMseAssetPath(root, effects, c.reference), c.expected);
    }
    // Only a matching pair of quotes is stripped; a lone quote or an unclosed one stays as it is.
    EXPECT_EQ(UnquoteMseValue("\"a\""), "a");
    EXPECT_EQ(UnquoteMseValue("\""), "\"");
    EXPECT_EQ(UnquoteMseValue("\"a"), "\"a");
}

// With factors of 1, the copy has the same size as the original. Only each object's 128-byte
// texture field changes, and the bytes after the last object ("tail") are kept.
TEST(ScaledMdeCopies, FactorsOfOneChangeOnlyTheTextureFields) {
    test::TempFolder folder;
    const std::wstring root = folder / L"root";
    ASSERT_TRUE(test::WriteFileBytes(root + L"\\fx\\t.dds", "x"));
    // Per-object counts, two objects of two frames.
    test::MdeBytes mde(false, 2, 2);
    std::vector<std::size_t> textureFields;
    for (int object = 0; object < 2; ++object) {
        // Records where the coming object's texture field starts, 32 bytes into the object.
        textureFields.push_back(mde.bytes.size() + 32);
        mde.Object("t.tga", {3, 3, 1});
        for (int frame = 0; frame < 2; ++frame) mde.Frame(1.0f, {}, kTriangle, {0, 1, 2}, {0.5f, 0.5f}, {0, 0, 0});
    }
    mde.bytes += "tail";
    ASSERT_TRUE(test::WriteFileBytes(root + L"\\fx\\m.mde", mde.bytes));

    std::string copy;
    std::wstring message;
    ASSERT_TRUE(CopyScaledMde(root + L"\\fx\\m.mde", root, {1.0f, 1.0f, 1.0f}, copy, message));
    ASSERT_EQ(copy.size(), mde.bytes.size());
    std::string field = "d:/vira work/fx/t.dds";
    // The canonical path fills the field and the rest is padded with NUL bytes up to 128.
    field.resize(128, '\0');
    std::string expected = mde.bytes;
    for (std::size_t at : textureFields) expected.replace(at, 128, field);
    EXPECT_EQ(copy, expected);
}

TEST(ScaledMdeCopies, RefusesDamagedFilesAndTextures) {
    test::TempFolder folder;
    const std::wstring root = folder / L"root";
    // The canonical form of the texture under this folder is d:/vira work/ (13 bytes) plus 120
    // bytes plus /l.dds (6 bytes), 139 bytes in all. It cannot fit the 128-byte field even though
    // the file exists.
    const std::string longFolder(120, 'f');
    ASSERT_TRUE(test::WriteFileBytes(root + L"\\t.dds", "x"));
    ASSERT_TRUE(test::WriteFileBytes(root + L"\\" + std::wstring(longFolder.begin(), longFolder.end()) + L"\\l.dds",
                                     "x"));

    auto withHeader = [](std::int32_t objects, std::int32_t frames) { return test::MdeBytes(true, objects, frames).bytes; };
    auto withCounts = [](const std::vector<std::int32_t>& counts) {
        test::MdeBytes mde(true, 1, 1);
        mde.Object("t.dds", {});
        mde.Frame(1.0f, counts, kTriangle, {0, 1, 2}, {0.5f, 0.5f}, {0, 0, 0});
        return mde.bytes;
    };
    // Each case breaks one thing in an otherwise valid file. 3e38 doubled overflows a float, so a
    // file that would scale to infinity counts as damaged. A changed magic and an 18-byte file
    // both report an unknown format rather than damage.
    const std::string valid = TriangleMde("t.dds");
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring message;
    };
    const Case cases[] = {
        {"129 objects", withHeader(129, 1), kDamaged},
        {"no frames", withHeader(1, 0), kDamaged},
        {"4097 frames", withHeader(1, 4097), kDamaged},
        {"header only", withHeader(1, 1), kDamaged},
        {"index count 4", withCounts({3, 4, 1}), kDamaged},
        {"negative vertex count", withCounts({-1, 3, 1}), kDamaged},
        {"cut short", valid.substr(0, valid.size() - 1), kDamaged},
        {"infinite when scaled", TriangleMde("t.dds", {3e38f, 0, 0, 0, 0, 0, 0, 0, 0}), kDamaged},
        {"missing texture", TriangleMde("none.dds"), kTextureMissing},
        {"texture form too long", TriangleMde(longFolder + "/l.dds"), kTextureMissing},
        {"unknown magic", "MDEData003" + valid.substr(10), L"Unbekanntes MDE-Format; Original bleibt unverändert."},
        {"shorter than a header", valid.substr(0, 18), L"Unbekanntes MDE-Format; Original bleibt unverändert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::WriteFileBytes(root + L"\\m.mde", c.bytes));
        // The copy starts non-empty so the test can show that every failure clears it.
        std::string copy = "old";
        std::wstring message;
        EXPECT_FALSE(CopyScaledMde(root + L"\\m.mde", root, {2.0f, 2.0f, 2.0f}, copy, message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(copy.empty());
    }
    std::string copy;
    std::wstring message;
    // A mesh file that cannot be read has a message of its own, separate from the damage and
    // format messages.
    EXPECT_FALSE(CopyScaledMde(root + L"\\none.mde", root, {2.0f, 2.0f, 2.0f}, copy, message));
    EXPECT_EQ(message, L"MDE-Datei nicht lesbar oder zu groß.");
}

// The editor's save on a real device, so that the reload after writing works.
class EditorEffectSave : public EffectSave {
protected:
    void SetUp() override {
        EffectSave::SetUp();
        ASSERT_NE(device.Get(), nullptr);
        device.Get()->AddRef();  // the application releases its device
        app->Device = device.Get();
        app->MapRoot = root;
        // The clock always returns 5, so generated copies are named qor-effect-5-0.mde,
        // qor-effect-5-1.mde and so on.
        app->ClockSeam = [] { return std::int64_t{5}; };
        std::wstring message;
        // Loading records the script's state so that a later save can detect an outside change.
        ASSERT_TRUE(app->LoadEffectIntoEditor(script, message));
        EXPECT_EQ(message, L"MSE geladen · Quelle unverändert.");
    }

    test::TestDevice device;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
    const std::wstring script = effects + L"\\fire.mse";
};

TEST_F(EditorEffectSave, RefusesToOverwriteAScriptChangedOutside) {
    // Rewrites the loaded script on disk after it was loaded into the editor.
    ASSERT_TRUE(test::WriteFileBytes(script, kScript + "# changed\n"));
    const std::set<std::wstring> before = Files();
    std::wstring message;
    // Every spelling of the loaded file is that file.
    for (const std::wstring& spelling : {script, effects + L"\\FIRE.MSE", effects + L"\\.\\Fire.mse"}) {
        message.clear();
        EXPECT_FALSE(app->SaveEffectFromEditor(spelling, message));
        EXPECT_EQ(message, kOutsideChange) << std::string(spelling.begin(), spelling.end());
        EXPECT_EQ(Files(), before);
    }

    ASSERT_TRUE(DeleteFileW(script.c_str()));
    // A deleted source also counts as changed outside, and the save does not recreate it.
    EXPECT_FALSE(app->SaveEffectFromEditor(effects + L"\\.\\FIRE.mse", message));
    EXPECT_EQ(message, kOutsideChange);
    EXPECT_FALSE(test::FileExists(script));

    // Under another name the same state is saved and becomes the loaded script.
    const std::wstring other = effects + L"\\other.mse";
    // A different target passes the guard. sourcePath and text then follow the newly written file.
    ASSERT_TRUE(app->SaveEffectFromEditor(other, message));
    EXPECT_EQ(message, L"Effekt gespeichert · MSE und ggf. eigene MDE-Kopien · mit Backup.");
    EXPECT_EQ(app->EffectEditor.document.sourcePath, other);
    EXPECT_EQ(app->EffectEditor.document.text, test::ReadFileBytes(other));
}

TEST_F(EditorEffectSave, ScaledSaveInPlaceWritesCopiesWithBackupAndReloads) {
    // Marks the editor dirty with a doubled size so that the save writes scaled copies.
    app->EffectEditor.adjustment = Sized(2.0f);
    app->EffectEditor.dirty = true;
    std::wstring message;
    ASSERT_TRUE(app->SaveEffectFromEditor(script, message)) << std::string(message.begin(), message.end());
    EXPECT_EQ(message, L"Effekt gespeichert · MSE und ggf. eigene MDE-Kopien · mit Backup.");
    EXPECT_TRUE(test::FileExists(effects + L"\\qor-effect-5-0.mde"));
    EXPECT_TRUE(test::FileExists(effects + L"\\qor-effect-5-1.mde"));
    const std::string saved = test::ReadFileBytes(script);
    // The script now refers to the copy made for its second mesh reference.
    EXPECT_NE(saved.find("\"d:/vira work/effect/qor-effect-5-1.mde\""), std::string::npos);
    EXPECT_EQ(app->EffectEditor.document.text, saved);
    // After reloading, the saved text is the new source, so the adjustment returns to size 1 and
    // the dirty flag clears.
    EXPECT_EQ(app->EffectEditor.adjustment.size, 1.0f);
    EXPECT_FALSE(app->EffectEditor.dirty);
    // The replaced script is kept in the backup folder beside it.
    bool backedUp = false;
    // The backup is searched recursively, so the test does not depend on how files inside the
    // backup folder are named.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(effects + L"\\_revizer_backup")) {
        backedUp = backedUp || (entry.is_regular_file() && test::ReadFileBytes(entry.path().native()) == kScript);
    }
    EXPECT_TRUE(backedUp);
}

TEST_F(EditorEffectSave, AFailedSaveLeavesNoCopyBehind) {
    app->EffectEditor.adjustment = Sized(2.0f);
    app->EffectEditor.dirty = true;
    // The second copy's name is taken: the first copy goes again.
    ASSERT_TRUE(test::WriteFileBytes(effects + L"\\qor-effect-5-1.mde", "taken"));
    // The snapshot includes the file that already holds the second copy's name.
    std::set<std::wstring> before = Files();
    std::wstring message;
    EXPECT_FALSE(app->SaveEffectFromEditor(script, message));
    EXPECT_EQ(message, L"Ein erzeugter MDE-Dateiname ist bereits belegt.");
    EXPECT_EQ(Files(), before);
    // The existing file keeps its bytes, and the editor keeps both its dirty flag and its unsaved
    // adjustment.
    EXPECT_EQ(test::ReadFileBytes(effects + L"\\qor-effect-5-1.mde"), "taken");
    EXPECT_TRUE(app->EffectEditor.dirty);
    EXPECT_EQ(app->EffectEditor.adjustment.size, 2.0f);

    // The script itself cannot be written: both copies go again.
    ASSERT_TRUE(DeleteFileW((effects + L"\\qor-effect-5-1.mde").c_str()));
    // A folder named like a script makes the target a directory, so the script write fails after
    // both copies were made.
    ASSERT_TRUE(CreateDirectoryW((effects + L"\\folder.mse").c_str(), nullptr));
    before = Files();
    EXPECT_FALSE(app->SaveEffectFromEditor(effects + L"\\folder.mse", message));
    EXPECT_EQ(message, L"Das Ausgabeziel ist ein Ordner, keine Datei.");
    EXPECT_EQ(Files(), before);
}

TEST_F(EditorEffectSave, EarlyFailuresWriteNothing) {
    const std::set<std::wstring> before = Files();
    std::wstring message;
    // An invalid size is refused before any asset is read.
    app->EffectEditor.adjustment = Sized(0.04f);
    EXPECT_FALSE(app->SaveEffectFromEditor(script, message));
    EXPECT_EQ(message, L"Ungültige Effektgröße.");
    app->EffectEditor.adjustment = Sized(2.0f);
    // The next failure comes from the mesh texture check while building copies for a new target.
    // Between them, the two refusals leave the folder exactly as it was.
    ASSERT_TRUE(test::WriteFileBytes(effects + L"\\a.mde", TriangleMde("gone.tga")));
    EXPECT_FALSE(app->SaveEffectFromEditor(effects + L"\\new.mse", message));
    EXPECT_EQ(message, kTextureMissing);
    EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace qor
