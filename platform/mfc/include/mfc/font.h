#pragma once
// Fonts. A CFont owns the font it made; windows keep a reference to the font they were given,
// so a font must outlive the windows that use it (as on Windows).

#include <mfc/types.h>

#include <memory>

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

struct LOGFONT {
    // Character height in pixels; negative values give the height without leading, as on
    // Windows. 0 means the default size.
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 1;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    BOOL CreateFontIndirect(const LOGFONT* font);
    int GetLogFont(LOGFONT* font) const;

    HFONT GetSafeHandle() const { return m_hObject.get(); }
    operator HFONT() const { return m_hObject.get(); }
    // A CFont that refers to a font owned elsewhere (it does not free it).
    static CFont* FromHandle(HFONT hFont);

private:
    std::shared_ptr<HFONT__> m_hObject;
};

namespace lxmfc {

// The font dialogs use when their template names none: the desktop's default user-interface
// font. Lives as long as the process.
HFONT GetSystemDefaultFont();

}  // namespace lxmfc
