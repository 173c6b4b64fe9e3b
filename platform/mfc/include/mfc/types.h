#pragma once
// The Windows types the user services speak in beyond those of the COM layer.

#include <lxcom/types.h>

#include <cstdint>

namespace lxmfc {
class ResourceModule;
}

using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// A colour as 0x00BBGGRR.
using COLORREF = DWORD;
// A resource module: the module's own resources or those of a UI-language module.
using HINSTANCE = const lxmfc::ResourceModule*;

// A window: the handle every CWnd attached to the same window shares. Opaque outside the
// window layer.
struct HWND__;
using HWND = HWND__*;
// A font made by CFont; opaque outside the window layer.
struct HFONT__;
using HFONT = HFONT__*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
