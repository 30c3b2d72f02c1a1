#pragma once
// Which characters a GDI font draws as glyphs, not as boxes, in this Wine prefix: those of the
// face it resolves to and, when the font takes the prefix's font links, those of the faces
// linked behind that face. GetGlyphIndicesW on a font sees its own face only, so the linked
// faces are asked one by one; whether the font takes the links at all is measured (this Wine
// links no bold face).

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qor::test {

class FontCoverage {
public:
    explicit FontCoverage(HFONT font) : dc_(CreateCompatibleDC(nullptr)), font_(font) {
        LOGFONTW wanted{};
        GetObjectW(font, sizeof wanted, &wanted);
        const HGDIOBJ old = SelectObject(dc_, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc_, LF_FACESIZE, face);
        SelectObject(dc_, old);
        face_ = face;
        for (const std::wstring& linked : LinkedFaces(face_)) {
            LOGFONTW other = wanted;
            lstrcpynW(other.lfFaceName, linked.c_str(), LF_FACESIZE);
            linked_.push_back(CreateFontIndirectW(&other));
        }
        links_ = TakesLinks();
    }
    ~FontCoverage() {
        for (HFONT font : linked_) DeleteObject(font);
        DeleteDC(dc_);
    }
    FontCoverage(const FontCoverage&) = delete;
    FontCoverage& operator=(const FontCoverage&) = delete;

    // GDI draws each half of a surrogate pair as a box of its own.
    bool Has(wchar_t c) const {
        if (c >= 0xD800 && c <= 0xDFFF) return false;
        if (FaceHas(font_, c)) return true;
        if (!links_) return false;
        for (HFONT font : linked_) {
            if (FaceHas(font, c)) return true;
        }
        return false;
    }
    const std::wstring& Face() const { return face_; }
    bool Links() const { return links_; }

private:
    // The faces that the prefix links behind `face`: the second field of each "file,face" entry.
    static std::vector<std::wstring> LinkedFaces(const std::wstring& face) {
        std::vector<std::wstring> faces;
        DWORD bytes = 0;
        const wchar_t* key = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
        if (RegGetValueW(HKEY_LOCAL_MACHINE, key, face.c_str(), RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS) {
            return faces;
        }
        std::vector<wchar_t> list(bytes / sizeof(wchar_t) + 2, L'\0');
        RegGetValueW(HKEY_LOCAL_MACHINE, key, face.c_str(), RRF_RT_REG_MULTI_SZ, nullptr, list.data(), &bytes);
        for (const wchar_t* entry = list.data(); *entry != L'\0'; entry += lstrlenW(entry) + 1) {
            const std::wstring text = entry;
            const std::size_t comma = text.find(L',');
            if (comma == std::wstring::npos) continue;
            faces.push_back(text.substr(comma + 1, text.find(L',', comma + 1) - comma - 1));
        }
        return faces;
    }

    bool FaceHas(HFONT font, wchar_t c) const {
        const HGDIOBJ old = SelectObject(dc_, font);
        WORD glyph = 0xFFFF;
        const DWORD done = GetGlyphIndicesW(dc_, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
        SelectObject(dc_, old);
        return done == 1 && glyph != 0xFFFF;
    }

    // The font draws a character that only a linked face has unlike one that no face has.
    bool TakesLinks() const {
        const wchar_t nowhere = 0xE000;  // private use
        if (FaceHas(font_, nowhere)) return false;
        for (HFONT font : linked_) {
            if (FaceHas(font, nowhere)) return false;
        }
        for (wchar_t probe : {L'\u2605', L'\u2191', L'\u25CF', L'\u2316'}) {
            if (FaceHas(font_, probe)) continue;
            for (HFONT font : linked_) {
                if (FaceHas(font, probe)) return Drawn(probe) != Drawn(nowhere);
            }
        }
        return false;
    }

    // The character drawn white on black: the grey level of every pixel.
    std::vector<std::uint8_t> Drawn(wchar_t c) const {
        constexpr int kSide = 96;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSide;
        info.bmiHeader.biHeight = -kSide;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ oldBitmap = SelectObject(dc_, bitmap);
        const HGDIOBJ oldFont = SelectObject(dc_, font_);
        PatBlt(dc_, 0, 0, kSide, kSide, BLACKNESS);
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, RGB(255, 255, 255));
        TextOutW(dc_, 8, 8, &c, 1);
        GdiFlush();
        std::vector<std::uint8_t> grey(kSide * kSide);
        for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<const std::uint8_t*>(bits)[i * 4 + 1];
        SelectObject(dc_, oldFont);
        SelectObject(dc_, oldBitmap);
        DeleteObject(bitmap);
        return grey;
    }

    HDC dc_;
    HFONT font_;
    std::wstring face_;
    std::vector<HFONT> linked_;
    bool links_ = false;
};

// The characters of `text` beyond ASCII that `font` draws as boxes, as "U+XXXX" each.
inline std::string MissingGlyphs(const FontCoverage& font, const std::wstring& text) {
    std::string missing;
    for (wchar_t c : text) {
        if (c < 0x7F || font.Has(c)) continue;
        char code[16];
        wsprintfA(code, " U+%04X", static_cast<unsigned>(c));
        if (missing.find(code) == std::string::npos) missing += code;
    }
    return missing;
}

}  // namespace qor::test
