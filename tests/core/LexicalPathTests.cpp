// The linear lexical normal form against the library's own, and a path of many parts.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#include "core/LexicalPath.h"

namespace qor {
namespace {

std::wstring LibraryNormal(const std::wstring& path) {
    std::wstring normal = std::filesystem::path(path).lexically_normal().native();
    for (wchar_t& c : normal) {
        if (c == L'/') c = L'\\';
    }
    return normal;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(LexicalPath, SameAsTheLibrary) {
    const wchar_t* const paths[] = {
        L"", L".", L"..", L"a", L"a\\", L"a\\.", L"a\\..", L"a\\..\\..", L"..\\a\\..\\..", L".\\.\\a",
        L"a\\b\\..\\c", L"a\\\\b\\\\", L"a\\.\\b\\.\\", L"..\\..\\a", L"..\\", L".\\..\\",
        L"C:", L"C:a", L"C:..", L"C:a\\..", L"C:\\", L"C:\\..", L"C:\\a\\..\\..\\b", L"C:\\a\\b\\..\\",
        L"C:/maps/./x/../y", L"\\", L"\\..\\a", L"\\a\\..", L"\\\\server\\share\\a\\..\\b", L"\\\\server",
        L"\\\\server\\..", L"d:\\Vira Work\\maps\\Valley\\", L"maps\\Valley\\..\\Island\\.",
        // Names that only end in two dots are names.
        L"a..\\b\\..\\..", L"..a\\..", L"C:\\x..\\..\\", L"C:..a\\..\\..",
    };
    for (const wchar_t* path : paths) {
        EXPECT_EQ(LexicallyNormalPath(path), LibraryNormal(path)) << Narrow(path);
    }
    // Random paths of names, dots, separators and a drive.
    std::mt19937 random(64);
    const wchar_t* const parts[] = {L"a", L"bc", L".", L"..", L"\\", L"/", L"\\\\", L"C:"};
    for (int round = 0; round < 3000; ++round) {
        std::wstring path;
        const int count = 1 + static_cast<int>(random() % 9);
        for (int i = 0; i < count; ++i) {
            const std::size_t pick = random() % std::size(parts);
            if (pick == 7 && i != 0) continue;  // a drive only leads
            path += parts[pick];
        }
        EXPECT_EQ(LexicallyNormalPath(path), LibraryNormal(path)) << Narrow(path);
    }
}

TEST(LexicalPath, ManyPartsNormalise) {
    // 60,000 parts, every third one "..": the library's own form grows with their square.
    std::wstring path = L"C:\\maps";
    std::wstring expected = L"C:\\maps";
    for (int i = 0; i < 20000; ++i) {
        path += L"\\a\\b\\..";
        expected += L"\\a";
    }
    EXPECT_EQ(LexicallyNormalPath(path + L"\\c"), expected + L"\\c");
    EXPECT_EQ(LexicallyNormalPath(path), expected + L"\\");
}

}  // namespace
}  // namespace qor
