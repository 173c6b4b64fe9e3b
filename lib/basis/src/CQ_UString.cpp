/*
 * Clamps substring requests to the text, and concatenates by building a new string from the left
 * operand and appending the right one.
 */
#include <basis/CQ_UString.h>

#include <algorithm>

CQ_UString CQ_UString::co_Left(long nCount) const {
    // Zero is needed for a negative count, since co_Mid reads one as "up to the end".
    return co_Mid(0, nCount < 0 ? 0 : nCount);
}

CQ_UString CQ_UString::co_Mid(long nStart, long nCount) const {
    // substr throws for a start past the end; clamped, co_Mid(9, 2) on 5 units starts at 5 and is
    // empty.
    const std::size_t start =
        nStart <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(nStart), m_text.size());
    const std::size_t count = nCount < 0 ? std::u16string::npos : static_cast<std::size_t>(nCount);
    return CQ_UString(std::u16string_view(m_text).substr(start, count));
}

CQ_UString operator+(const CQ_String& a, const char16_t* b) {
    CQ_UString out(a);
    out.v_Append(b);
    return out;
}

CQ_UString operator+(const char16_t* a, const CQ_String& b) {
    CQ_UString out(a);
    out.v_Append(b);
    return out;
}
