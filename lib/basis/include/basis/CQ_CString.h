#pragma once

#include <compare>
#include <string>
#include <string_view>

#include <basis/CQ_Codepage.h>
#include <basis/CQ_String.h>

// A narrow (single-byte) string: bytes in a code page, owned and always zero-terminated.
// Made from a wide string it encodes the text in the code page given, by default the ANSI
// code page (Windows-1252, one byte per character, '?' for a character it cannot hold).
class CQ_CString {
public:
    CQ_CString() = default;
    // Bytes up to the terminating zero, taken as they are; a null pointer gives the empty text.
    CQ_CString(const char* psz) : m_bytes(psz ? psz : "") {}
    CQ_CString(const char* p, std::size_t nLength) : m_bytes(p ? p : "", p ? nLength : 0) {}
    CQ_CString(std::string_view bytes) : m_bytes(bytes) {}
    explicit CQ_CString(std::string&& bytes) noexcept : m_bytes(std::move(bytes)) {}
    explicit CQ_CString(const CQ_String& text,
                        CQ_Codepage::et_Codepage eCodepage = CQ_Codepage::ec_Ansi);

    void v_Set(const char* psz) { m_bytes = psz ? psz : ""; }
    void v_Set(std::string_view bytes) { m_bytes = bytes; }
    void v_Set(const CQ_String& text, CQ_Codepage::et_Codepage eCodepage = CQ_Codepage::ec_Ansi);
    void v_Empty() noexcept { m_bytes.clear(); }

    long vn_GetLength() const noexcept { return static_cast<long>(m_bytes.size()); }
    bool b_IsEmpty() const noexcept { return m_bytes.empty(); }
    const char* qcz_Get() const noexcept { return m_bytes.c_str(); }
    const char* pcz_GetBytes() const noexcept { return m_bytes.data(); }
    std::string_view vw_Get() const noexcept { return m_bytes; }

    void v_Append(std::string_view bytes) { m_bytes.append(bytes); }
    CQ_CString& operator+=(std::string_view bytes) {
        m_bytes.append(bytes);
        return *this;
    }

    // The bytes read back as a wide string in the code page given.
    CQ_UString co_Decode(CQ_Codepage::et_Codepage eCodepage = CQ_Codepage::ec_Ansi) const;

    bool operator==(const CQ_CString& other) const noexcept { return m_bytes == other.m_bytes; }
    bool operator==(std::string_view other) const noexcept { return m_bytes == other; }
    bool operator==(const char* other) const noexcept {
        return m_bytes == std::string_view(other ? other : "");
    }
    std::strong_ordering operator<=>(const CQ_CString& other) const noexcept {
        return m_bytes.compare(other.m_bytes) <=> 0;
    }

private:
    std::string m_bytes;
};
