// Bitmaps and image lists: plain pixels, drawn by the controls that show them.
#include <mfc/imagelist.h>

#include <cstring>

// Accepts only one plane of 32 bits per pixel; a refused call leaves the old bitmap untouched.
// lpBits must hold nWidth * nHeight * 4 bytes without padding between rows, and is copied. Without
// it all pixels are zero.
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits) {
    if (nWidth <= 0 || nHeight <= 0 || nPlanes != 1 || nBitcount != 32) {
        return FALSE;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_pixels.assign(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight), 0);
    if (lpBits) {
        std::memcpy(m_pixels.data(), lpBits, m_pixels.size() * sizeof(std::uint32_t));
    }
    return TRUE;
}

// Starts the list afresh and drops images added before, unless the size is refused. nInitial only
// reserves room; the unnamed parameters have no effect.
BOOL CImageList::Create(int cx, int cy, UINT, int nInitial, int) {
    if (cx <= 0 || cy <= 0) {
        return FALSE;
    }
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    m_images.reserve(nInitial > 0 ? static_cast<std::size_t>(nInitial) : 0);
    return TRUE;
}

// Cuts the bitmap into images of m_cx columns and answers the index of the first, or -1. With m_cx
// 16, a width of 50 adds three images, and the last two columns are left out.
int CImageList::Add(const CBitmap* pbmImage, COLORREF crMask) {
    if (!pbmImage || m_cx <= 0 || pbmImage->Height() != m_cy || pbmImage->Width() < m_cx) {
        return -1;
    }
    // COLORREF is 0x00BBGGRR; pixels are 0xAARRGGBB.
    const std::uint32_t mask = crMask == CLR_NONE
                                   ? 0
                                   : (static_cast<std::uint32_t>(GetRValue(crMask)) << 16) |
                                         (static_cast<std::uint32_t>(GetGValue(crMask)) << 8) |
                                         GetBValue(crMask);
    const int first = GetImageCount();
    for (int left = 0; left + m_cx <= pbmImage->Width(); left += m_cx) {
        std::vector<std::uint32_t> image;
        image.reserve(static_cast<std::size_t>(m_cx) * static_cast<std::size_t>(m_cy));
        for (int y = 0; y < m_cy; ++y) {
            for (int x = 0; x < m_cx; ++x) {
                std::uint32_t pixel =
                    pbmImage->Pixels()[static_cast<std::size_t>(y) * pbmImage->Width() + left + x];
                // Alpha is left out of the comparison. A mask of RGB(255, 128, 0) matches pixels
                // with the low bits 0xFF8000, which become fully transparent.
                if (crMask != CLR_NONE && (pixel & 0x00FFFFFFu) == mask) {
                    pixel = 0;
                }
                image.push_back(pixel);
            }
        }
        m_images.push_back(std::move(image));
    }
    return first;
}

// Answers a copy, empty for an index out of range, including the -1 of a failed Add.
std::vector<std::uint32_t> CImageList::Image(int nImage) const {
    if (nImage < 0 || nImage >= GetImageCount()) {
        return {};
    }
    return m_images[static_cast<std::size_t>(nImage)];
}
