/*
 * Keeps the fixed colours of the painted interface as compile-time D3DCOLOR constants named by
 * role, so any painter reads them straight from the type without making an instance.
 */
#pragma once
// The fixed colours of the painted interface, by role.

#include <windows.h>
#include <d3d9.h>

namespace qor {

// D3DCOLOR holds alpha in its top byte, so the entries starting 0xFF are opaque. SelectionFill
// repeats Accent's colour with a low alpha, so a selection tints what lies beneath it.
struct UiPalette {
    static constexpr D3DCOLOR Panel = 0xFF171D26;
    static constexpr D3DCOLOR Band = 0xFF11161D;
    static constexpr D3DCOLOR Field = 0xFF10151C;
    static constexpr D3DCOLOR Border = 0xFF374352;
    static constexpr D3DCOLOR Button = 0xFF1F2732;
    static constexpr D3DCOLOR Active = 0xFF13705B;
    static constexpr D3DCOLOR Accent = 0xFF1FCF9D;
    static constexpr D3DCOLOR SelectionFill = 0x2A1FCF9D;
    static constexpr D3DCOLOR Text = 0xFFE1E8F0;
    static constexpr D3DCOLOR Muted = 0xFF8E9CAE;
    static constexpr D3DCOLOR RowText = 0xFFBEC9D7;
    static constexpr D3DCOLOR SelectedRow = 0xFF1C5B4D;
    static constexpr D3DCOLOR ThumbnailGround = 0xFF0D1218;
    static constexpr D3DCOLOR Error = 0xFFE85E67;
    static constexpr D3DCOLOR Warning = 0xFFF1B748;
    static constexpr D3DCOLOR Placeholder = 0xFF181F28;
    static constexpr D3DCOLOR Link = 0xFF17CFA9;
    static constexpr D3DCOLOR LinkHover = 0xFF6EF5D8;
    static constexpr D3DCOLOR BannerTitle = 0xFFE3EAF4;
    // BannerFill repeats Link's colour at low alpha, and BannerOutline is partly transparent as
    // well.
    static constexpr D3DCOLOR BannerFill = 0x1417CFA9;
    static constexpr D3DCOLOR BannerOutline = 0x644E6D74;
};

}  // namespace qor
