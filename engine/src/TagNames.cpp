// Element-name translation of the entry format, long names to short and back.
#include "TagNames.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// Index i of one table names the same element as index i of the other.
constexpr std::array<std::u16string_view, 12> sac_LongNames = {
    u"conceptGrp", u"concept", u"system",      u"transacGrp", u"transac", u"date",
    u"descripGrp", u"descrip", u"languageGrp", u"language",   u"termGrp", u"term"};
constexpr std::array<std::u16string_view, 12> sac_ShortNames = {
    u"cG", u"c", u"sy", u"trG", u"tr", u"dt", u"dG", u"d", u"lG", u"l", u"tG", u"t"};

using NameTable = std::array<std::u16string_view, 12>;

// Every "<" or "</" starts a tag; the name runs to the first of "> /\t\r\n". Names found in
// the table are replaced, everything else is copied as it stands.
_bstr_t co_ReplaceTagNames(const _bstr_t& bstrXml, const NameTable& from, const NameTable& to) {
    const std::u16string_view svText(static_cast<const char16_t*>(bstrXml), bstrXml.length());
    std::u16string coResult;
    coResult.reserve(svText.size());
    std::size_t nRead = 0;
    for (;;) {
        std::size_t nAt = svText.find(u'<', nRead);
        if (nAt == std::u16string_view::npos) {
            coResult.append(svText.substr(nRead));
            break;
        }
        ++nAt;
        if (nAt < svText.size() && svText[nAt] == u'/') {
            ++nAt;
        }
        coResult.append(svText.substr(nRead, nAt - nRead));
        std::size_t nEnd = svText.find_first_of(u"> /\t\r\n", nAt);
        if (nEnd == std::u16string_view::npos) {
            nEnd = svText.size();
        }
        const std::u16string_view svName = svText.substr(nAt, nEnd - nAt);
        bool bFound = false;
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (from[i] == svName) {
                coResult.append(to[i]);
                bFound = true;
                break;
            }
        }
        if (!bFound) {
            coResult.append(svName);
        }
        nRead = nEnd;
        if (nRead >= svText.size()) {
            break;
        }
    }
    return _bstr_t(coResult.c_str());
}

}  // namespace

_bstr_t co_ShortenTagNames(const _bstr_t& bstrXml) {
    return co_ReplaceTagNames(bstrXml, sac_LongNames, sac_ShortNames);
}

_bstr_t co_ExpandTagNames(const _bstr_t& bstrXml) {
    return co_ReplaceTagNames(bstrXml, sac_ShortNames, sac_LongNames);
}
