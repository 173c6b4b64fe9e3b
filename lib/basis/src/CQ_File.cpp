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
