#pragma once
// Bitmaps and image lists: small pictures of one size each that controls draw beside their
// items (a tree view's item images). A bitmap is made from 32-bit pixels, 0xAARRGGBB.

#include <mfc/types.h>

#include <cstdint>
#include <vector>

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR32 = 0x0020;
// No colour is transparent.
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;

class CBitmap {
public:
    // Only 32 bits a pixel on one plane, rows from the top; FALSE for anything else.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::uint32_t> m_pixels;
};

class CImageList {
public:
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // Adds the bitmap's images: one for each cx pixels of its width (a strip). Pixels of the
    // colour crMask become transparent (CLR_NONE: none). Answers the index of the first image,
    // -1 when the bitmap's height is not the list's.
    int Add(const CBitmap* pbmImage, COLORREF crMask);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    // The pixels of image nImage (cx by cy, 0xAARRGGBB); empty for an index out of range.
    std::vector<std::uint32_t> Image(int nImage) const;

private:
    int m_cx = 0;
    int m_cy = 0;
    std::vector<std::vector<std::uint32_t>> m_images;
};
