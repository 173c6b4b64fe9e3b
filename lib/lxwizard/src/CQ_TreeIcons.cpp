/*
 * Paints the tree's icons in memory and tells which one belongs to a node type. v_MakeTreeIcons
 * has co_Draw paint each picture on a fresh CQ_Canvas and adds the pixels to the image list in
 * enum order. n_IconOfNodeType returns positions in that same list, so the enum ties the two
 * together.
 */
#include "CQ_TreeIcons.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace lxwizard {
namespace {

// The values are image list positions, because v_MakeTreeIcons adds the pictures in this order. A
// new icon goes before nc_IconCount and needs a case in co_Draw.
enum : int {
    nc_IconConcept,
    nc_IconField,
    nc_IconLanguage,
    nc_IconTerm,
    nc_IconNumber,
    nc_IconClass,
    nc_IconAnyField,
    nc_IconAnyIndex,
    nc_IconUnknown,
    nc_IconCount
};

// The top byte is the opacity, followed by red, green and blue: 00 is fully transparent and FF
// opaque.
constexpr std::uint32_t sc_Clear = 0x00000000u;
constexpr std::uint32_t sc_Outline = 0xFF404040u;
constexpr std::uint32_t sc_Paper = 0xFFFFFFFFu;
constexpr std::uint32_t sc_Blue = 0xFF3A6EA5u;
constexpr std::uint32_t sc_Green = 0xFF3C9A4Cu;
constexpr std::uint32_t sc_Orange = 0xFFD9822Bu;
constexpr std::uint32_t sc_Purple = 0xFF7B4FA0u;
constexpr std::uint32_t sc_Brown = 0xFF9A6A3Cu;
constexpr std::uint32_t sc_Grey = 0xFF909090u;

// Holds the pixels row after row from the top, all transparent at first.
class CQ_Canvas {
public:
    CQ_Canvas() : m_pixels(snc_IconSize * snc_IconSize, sc_Clear) {}

    void v_Point(int x, int y, std::uint32_t colour) {
        // Points outside the icon are dropped, so the shapes need no clipping of their own.
        if (x >= 0 && y >= 0 && x < snc_IconSize && y < snc_IconSize) {
            m_pixels[static_cast<std::size_t>(y * snc_IconSize + x)] = colour;
        }
    }
    // Both corners are included: from x 5 to x 10 it paints six pixels.
    void v_Fill(int x0, int y0, int x1, int y1, std::uint32_t colour) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                v_Point(x, y, colour);
            }
        }
    }
    // A frame; bDashed leaves every other pixel out.
    void v_Frame(int x0, int y0, int x1, int y1, std::uint32_t colour, bool bDashed = false) {
        for (int x = x0; x <= x1; ++x) {
            if (!bDashed || x % 2 == 0) {
                v_Point(x, y0, colour);
                v_Point(x, y1, colour);
            }
        }
        for (int y = y0; y <= y1; ++y) {
            if (!bDashed || y % 2 == 0) {
                v_Point(x0, y, colour);
                v_Point(x1, y, colour);
            }
        }
    }
    // A disc (bRing: its outline only) around the icon's middle.
    void v_Disc(double dRadius, std::uint32_t colour, bool bRing, bool bDashed = false) {
        for (int y = 0; y < snc_IconSize; ++y) {
            for (int x = 0; x < snc_IconSize; ++x) {
                // 7.5 is the middle of pixels 0 to 15, lying between two pixels, so the disc comes
                // out symmetrical.
                const double d = std::hypot(x - 7.5, y - 7.5);
                // A ring takes the pixels within 0.8 of the radius: for 6.5, distances between 5.7
                // and 7.3. Dashing then leaves out every third diagonal.
                const bool bIn = bRing ? std::abs(d - dRadius) < 0.8 : d <= dRadius;
                if (bIn && (!bDashed || (x + y) % 3 != 0)) {
                    v_Point(x, y, colour);
                }
            }
        }
    }
    const std::vector<std::uint32_t>& rco_Pixels() const { return m_pixels; }

private:
    std::vector<std::uint32_t> m_pixels;
};

// A sheet of paper with lines of text.
void v_DrawPage(CQ_Canvas& canvas, bool bDashed) {
    canvas.v_Fill(3, 1, 12, 14, bDashed ? sc_Clear : sc_Paper);
    canvas.v_Frame(3, 1, 12, 14, sc_Outline, bDashed);
    // Gives three lines, at y 4, 7 and 10.
    for (int y = 4; y <= 11; y += 3) {
        canvas.v_Fill(5, y, 10, y, bDashed ? sc_Grey : sc_Blue);
    }
}

CQ_Canvas co_Draw(int nIcon) {
    CQ_Canvas canvas;
    switch (nIcon) {
        case nc_IconConcept:  // an index card
            canvas.v_Fill(1, 3, 14, 12, sc_Blue);
            canvas.v_Frame(1, 3, 14, 12, sc_Outline);
            canvas.v_Fill(3, 5, 12, 6, sc_Paper);
            canvas.v_Fill(3, 9, 9, 9, sc_Paper);
            break;
        case nc_IconField:
            v_DrawPage(canvas, false);
            break;
        case nc_IconAnyField:
            v_DrawPage(canvas, true);
            break;
        case nc_IconLanguage:  // a globe
            canvas.v_Disc(6.5, sc_Green, false);
            canvas.v_Fill(7, 1, 8, 14, sc_Paper);
            canvas.v_Fill(1, 7, 14, 8, sc_Paper);
            // Drawn last so that the outline covers the ends of the white cross.
            canvas.v_Disc(6.5, sc_Outline, true);
            break;
        case nc_IconAnyIndex:
            canvas.v_Disc(6.5, sc_Green, true, true);
            canvas.v_Fill(7, 3, 8, 12, sc_Green);
            canvas.v_Fill(3, 7, 12, 8, sc_Green);
            break;
        case nc_IconTerm:  // a capital T
            canvas.v_Fill(2, 2, 13, 4, sc_Orange);
            canvas.v_Fill(6, 5, 9, 13, sc_Orange);
            break;
        case nc_IconNumber:  // a hash sign
            canvas.v_Fill(5, 2, 6, 13, sc_Purple);
            canvas.v_Fill(9, 2, 10, 13, sc_Purple);
            canvas.v_Fill(2, 5, 13, 6, sc_Purple);
            canvas.v_Fill(2, 9, 13, 10, sc_Purple);
            break;
        case nc_IconClass:  // a tag
            // Two triangles grow towards each other and form a diamond. At y 0 they paint x 7 to 8
            // in rows 1 and 14, and at y 6 they paint x 1 to 14 in rows 7 and 8.
            for (int y = 0; y < 7; ++y) {
                canvas.v_Fill(7 - y, 1 + y, 8 + y, 1 + y, sc_Brown);
                canvas.v_Fill(7 - y, 14 - y, 8 + y, 14 - y, sc_Brown);
            }
            canvas.v_Fill(7, 4, 8, 5, sc_Paper);
            break;
        default:
            canvas.v_Frame(3, 3, 12, 12, sc_Grey);
            break;
    }
    return canvas;
}

}  // namespace

void v_MakeTreeIcons(CImageList& images) {
    images.Create(snc_IconSize, snc_IconSize, ILC_COLOR32, nc_IconCount, 0);
    for (int nIcon = 0; nIcon < nc_IconCount; ++nIcon) {
        CBitmap bitmap;
        // The temporary canvas lives until the end of this statement, and CreateBitmap copies the
        // pixels, so the pointer is valid long enough.
        bitmap.CreateBitmap(snc_IconSize, snc_IconSize, 1, 32, co_Draw(nIcon).rco_Pixels().data());
        images.Add(&bitmap, CLR_NONE);
    }
}

// Node types and icon positions are different numberings: type 4 gives position 3, and types 1, 3
// and 5 share position 1. A type without a case, such as 9, gets the grey frame.
int n_IconOfNodeType(unsigned nNodeType) {
    switch (nNodeType) {
        case 0:
            return nc_IconConcept;
        case 1:
        case 3:
        case 5:
            return nc_IconField;
        case 2:
            return nc_IconLanguage;
        case 4:
            return nc_IconTerm;
        case 6:
            return nc_IconNumber;
        case 7:
            return nc_IconClass;
        case 8:
            return nc_IconAnyField;
        case 10:
            return nc_IconAnyIndex;
        default:
            return nc_IconUnknown;
    }
}

}  // namespace lxwizard
