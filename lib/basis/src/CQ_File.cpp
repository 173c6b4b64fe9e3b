/*
 * Supplies what does not depend on where a file is stored: it remembers path, flags and extension,
 * and writes text as UTF-16 little-endian bytes through vv_Write.
 */
#include <basis/CQ_File.h>

#include <bit>
#include <string>

#include <basis/CQ_FileName.h>

void CQ_File::vv_Set(const CQ_String& path, unsigned int nFlags) {
    m_coPath = path;
    m_nFlags = nFlags;
    const CQ_FileName name(path);
    m_coExtension.v_Empty();
    // The extension is stored with its dot, and a path ending in a dot, such as "a.", gets "."
    // alone.
    if (name.b_HasExt() || path.vw_Get().ends_with(u'.')) {
        CQ_UString ext;
        name.b_GetExt(ext);
        m_coExtension = u"." + ext;
    }
}

void CQ_File::v_WriteUtf16(const CQ_String& text) {
    const std::u16string_view units = text.vw_Get();
    if constexpr (std::endian::native == std::endian::little) {
        vv_Write(units.data(), units.size() * sizeof(char16_t));
    } else {
        std::string bytes;
        bytes.reserve(units.size() * 2);
        for (const char16_t u : units) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        vv_Write(bytes.data(), bytes.size());
    }
}
