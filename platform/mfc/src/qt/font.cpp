/*
 * Turns a LOGFONT into a Qt font and a Qt font back into a LOGFONT, with Windows' dialog faces
 * mapped to a desktop face on the way in. The Qt font lives in an HFONT__, which a CFont holds
 * through a shared pointer, while an HFONT is a plain pointer to it. FromHandle goes the other way
 * and hands out a CFont that the HFONT__ itself keeps.
 */
#include <mfc/font.h>

#include <QApplication>
#include <QFontDatabase>

#include "font_impl.h"
#include "window_impl.h"

namespace lxmfc {

QFont QFontOf(HFONT font) {
    return font ? font->font : QFont();
}

QString MapFaceName(const QString& face) {
    static const char* const kDialogFaces[] = {
        "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Microsoft Sans Serif",
        "Tahoma",       "Segoe UI",       "System",        ""};
    for (const char* dialogFace : kDialogFaces) {
        if (face.compare(QLatin1String(dialogFace), Qt::CaseInsensitive) == 0) {
            return QStringLiteral("Sans Serif");
        }
    }
    return face;
}

HFONT GetSystemDefaultFont() {
    // Built on the first call and shared by later ones, so the handle stays valid and callers do
    // not free it.
    static HFONT__ systemFont = [] {
        HFONT__ font;
        font.font = QFont(QStringLiteral("Sans Serif"));
        font.font.setStyleHint(QFont::SansSerif);
        font.font.setPointSize(8);
        return font;
    }();
    return &systemFont;
}

}  // namespace lxmfc

CFont::CFont() = default;
CFont::~CFont() = default;

// A null description leaves the font held so far in place; otherwise a new HFONT__ replaces it.
BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    if (!font) {
        return FALSE;
    }
    auto made = std::make_shared<HFONT__>();
    std::u16string face;
    for (char16_t c : font->lfFaceName) {
        if (c == 0) {
            break;
        }
        face += c;
    }
    made->font = QFont(lxmfc::MapFaceName(lxmfc::ToQString(face)));
    made->font.setStyleHint(QFont::SansSerif);
    if (font->lfHeight != 0) {
        // Windows: negative heights are the character height, positive ones the cell height.
        const int height = font->lfHeight < 0 ? -font->lfHeight : font->lfHeight * 4 / 5;
        // A height of 20 gives 16 pixels and -13 gives 13; a height of 1 works out to 0 and is
        // raised to 1, as Qt needs a positive size.
        made->font.setPixelSize(height > 0 ? height : 1);
    }
    // 700 becomes Bold, 500 Medium, 300 Light; 400 and 0 ("don't care") become Normal.
    made->font.setWeight(font->lfWeight >= 600                        ? QFont::Bold
                         : font->lfWeight >= 500                      ? QFont::Medium
                         : font->lfWeight > 0 && font->lfWeight < 350 ? QFont::Light
                                                                      : QFont::Normal);
    made->font.setItalic(font->lfItalic != 0);
    made->font.setUnderline(font->lfUnderline != 0);
    made->font.setStrikeOut(font->lfStrikeOut != 0);
    m_hObject = std::move(made);
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* font) const {
    if (!font || !m_hObject) {
        return 0;
    }
    const QFont& qfont = m_hObject->font;
    *font = LOGFONT{};
    // Qt answers -1 for the pixel size of a font set in points, so points are converted at 96 dpi:
    // 8 points are 10.67, rounded to 11, and lfHeight is -11.
    const int pixels = qfont.pixelSize() > 0
                           ? qfont.pixelSize()
                           : static_cast<int>(qfont.pointSizeF() * 96.0 / 72.0 + 0.5);
    font->lfHeight = -pixels;
    font->lfWeight = qfont.bold() ? FW_BOLD : FW_NORMAL;
    font->lfItalic = qfont.italic() ? 1 : 0;
    font->lfUnderline = qfont.underline() ? 1 : 0;
    const std::u16string face = lxmfc::ToU16(qfont.family());
    // At most 31 characters are copied, so the zero that ends the name survives from the cleared
    // structure.
    face.copy(font->lfFaceName, std::min<std::size_t>(face.size(), 31));
    return static_cast<int>(sizeof(LOGFONT));
}

CFont* CFont::FromHandle(HFONT hFont) {
    if (!hFont) {
        return nullptr;
    }
    if (!hFont->wrapper) {
        // Made once and kept in the HFONT__, so repeated calls answer the same CFont. An owning
        // pointer here would make the font and its wrapper keep each other alive.
        hFont->wrapper = std::make_unique<CFont>();
        // Refers to the font without owning it.
        hFont->wrapper->m_hObject = std::shared_ptr<HFONT__>(std::shared_ptr<HFONT__>(), hFont);
    }
    return hFont->wrapper.get();
}
