// Element-name translation of the entry format, long names to short and back.
#include "TagNames.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

// Position alone pairs this table with g_apszShortNames, so a name that is added or moved needs
// the same place in both. An entry without an initializer would be a null pointer, which
// v_BuildNameList would pass on as a name.
const char16_t* const g_apszLongNames[gnc_NameTableEntries] = {
    u"",           u"conceptGrp", u"concept",     u"system",   u"transacGrp", u"transac", u"date",
    u"descripGrp", u"descrip",    u"languageGrp", u"language", u"termGrp",    u"term"};
const char16_t* const g_apszShortNames[gnc_NameTableEntries] = {
    u"", u"cG", u"c", u"sy", u"trG", u"tr", u"dt", u"dG", u"d", u"lG", u"l", u"tG", u"t"};

namespace {

// Built on first use. Readers on other threads see a dictionary only once it is complete
// (release on publication, acquire on reading); the mutex makes sure it is built once.
std::atomic<CQ_CompList*> g_pLongNameList{nullptr};
std::atomic<CQ_CompList*> g_pShortNameList{nullptr};
// Serves both dictionaries and the guard's destructor. It must stay declared ahead of
// g_coCompListGuard: objects here are destroyed in reverse order, and that destructor still locks
// it.
std::mutex g_mtxNameLists;

// Deletes both dictionaries when the module is unloaded.
[[maybe_unused]] const CQ_CompListGuard g_coCompListGuard;

const CQ_CompList* pco_GetNameList(std::atomic<CQ_CompList*>& rpList,
                                   const char16_t* const* apszNames) {
    if (CQ_CompList* pList = rpList.load(std::memory_order_acquire)) {
        return pList;
    }
    std::lock_guard lock(g_mtxNameLists);
    // Read again under the lock, because another thread may have built the list while this one
    // waited. Relaxed order is enough, as the mutex already orders the two threads.
    CQ_CompList* pList = rpList.load(std::memory_order_relaxed);
    if (pList == nullptr) {
        v_BuildNameList(&pList, apszNames, gnc_NameTableEntries);
        rpList.store(pList, std::memory_order_release);
    }
    return pList;
}

std::u16string_view sv_Of(const _bstr_t& bstrText) {
    const char16_t* p = static_cast<const char16_t*>(bstrText);
    return p == nullptr ? std::u16string_view() : std::u16string_view(p, bstrText.length());
}

_bstr_t bstr_Of(const std::u16string& coText) {
    // The false makes the _bstr_t take over the new string instead of copying it.
    return _bstr_t(SysAllocStringLen(coText.data(), static_cast<UINT>(coText.size())), false);
}

// The name's replacement when the dictionary holds it, else the name itself.
void v_AppendName(std::u16string& coResult, std::u16string_view svName, const CQ_CompList* pList,
                  const char16_t* const* apszReplacements) {
    // Indexes run one behind the table, because entry 0 is not added: "termGrp" is entry 11, was
    // added with index 10, and so picks replacement entry 11, "tG". The upper bound keeps the read
    // inside the table.
    const long nIndex = pList->n_Search(svName);
    if (nIndex >= 0 && nIndex + 1 < gnc_NameTableEntries) {
        coResult.append(apszReplacements[nIndex + 1]);
    } else {
        coResult.append(svName);
    }
}

constexpr std::u16string_view svc_TagNameEnd = u"> /\t\r\n";
constexpr std::u16string_view svc_StepEnd = u"/[ ";
constexpr std::u16string_view svc_StepDelimiters = u"/[ '";
constexpr char16_t uc_Quote = u'\'';

}  // namespace

CQ_CompListGuard::~CQ_CompListGuard() {
    std::lock_guard lock(g_mtxNameLists);
    // Exchanging in null leaves no deleted dictionary published, but pointers fetched earlier are
    // no longer valid.
    delete g_pLongNameList.exchange(nullptr);
    delete g_pShortNameList.exchange(nullptr);
}

void v_BuildNameList(CQ_CompList** ppList, const char16_t* const* apszNames, int nEntries) {
    auto* pList = new CQ_CompList(2, 2, 0, 0, 128, 0);
    for (int i = 1; i < nEntries; ++i) {
        // The shift by one gives the first real name index 0, which v_AppendName undoes when it
        // reads the replacement.
        pList->b_Add(apszNames[i], i - 1);
    }
    *ppList = pList;
}

const CQ_CompList* pco_GetLongNameList() {
    return pco_GetNameList(g_pLongNameList, g_apszLongNames);
}

const CQ_CompList* pco_GetShortNameList() {
    return pco_GetNameList(g_pShortNameList, g_apszShortNames);
}

_bstr_t co_ReplaceTagNames(const _bstr_t& bstrText, const CQ_CompList* pList,
                           const char16_t* const* apszReplacements) {
    const std::u16string_view svText = sv_Of(bstrText);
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
        std::size_t nEnd = svText.find_first_of(svc_TagNameEnd, nAt);
        // A tag cut off by the end of the text still has its name looked up; the next search then
        // finds nothing and the loop ends.
        if (nEnd == std::u16string_view::npos) {
            nEnd = svText.size();
        }
        v_AppendName(coResult, svText.substr(nAt, nEnd - nAt), pList, apszReplacements);
        // The end character is not consumed. With "termGrp id", the name stops at the space, "tG"
        // is written, and the space and attribute go out with the next copy.
        nRead = nEnd;
    }
    return bstr_Of(coResult);
}

_bstr_t co_ShortenTagNames(const _bstr_t& bstrXml) {
    return co_ReplaceTagNames(bstrXml, pco_GetLongNameList(), g_apszShortNames);
}

_bstr_t co_ExpandTagNames(const _bstr_t& bstrXml) {
    return co_ReplaceTagNames(bstrXml, pco_GetShortNameList(), g_apszLongNames);
}

// Walks from delimiter to delimiter, copying what lies between names and looking up each name.
// "/conceptGrp/languageGrp[language/@type='de']/termGrp" becomes "/cG/lG[l/@type='de']/tG":
// "@type=" is not in the dictionary and stays, and "de" is copied as a literal.
_bstr_t co_ShortenXPath(const _bstr_t& bstrXPath) {
    const std::u16string_view svPath = sv_Of(bstrXPath);
    const CQ_CompList* pList = pco_GetLongNameList();

    std::size_t nDelimiter = svPath.find(u'/');
    if (nDelimiter == std::u16string_view::npos) {
        return bstrXPath;
    }
    // The text ahead of the first slash skips the lookup, so "termGrp/term" becomes "termGrp/t".
    std::u16string coResult(svPath.substr(0, nDelimiter));
    // Everything before this position is already in coResult, so each round starts copying here.
    std::size_t nNameEnd = nDelimiter;  // end of the previous name
    bool bCutAtQuote = false;           // the previous name ended at an opening quote
    while (nDelimiter < svPath.size()) {
        std::size_t nName = nDelimiter + 1;
        if (nName < svPath.size() && (svPath[nName] == u'/' || svPath[nName] == u' ')) {
            ++nName;  // "//", and a delimiter followed by a space, pass together
        }
        coResult.append(svPath.substr(nNameEnd, nName - nNameEnd));

        if (bCutAtQuote) {
            // The quoted literal, spaces included, up to its closing quote: copied unchanged,
            // so a literal that happens to spell an element name keeps its value.
            bCutAtQuote = false;
            nNameEnd = svPath.find(uc_Quote, nName);
            if (nNameEnd == std::u16string_view::npos) {
                nNameEnd = svPath.size();
            }
            coResult.append(svPath.substr(nName, nNameEnd - nName));
        } else {
            nNameEnd = svPath.find_first_of(svc_StepEnd, nName);
            if (nNameEnd == std::u16string_view::npos) {
                nNameEnd = svPath.size();
            }
            // A quote inside the step cuts the name short, so the lookup sees "term=" with its
            // equals sign, finds no match and leaves it long.
            const std::size_t nQuote = svPath.find(uc_Quote, nName);
            if (nQuote != std::u16string_view::npos && nQuote < nNameEnd && nQuote != nName) {
                nNameEnd = nQuote;  // the next name is the literal
                bCutAtQuote = true;
            }
            v_AppendName(coResult, svPath.substr(nName, nNameEnd - nName), pList, g_apszShortNames);
        }

        nDelimiter = svPath.find_first_of(svc_StepDelimiters, nNameEnd);
        if (nDelimiter == std::u16string_view::npos) {
            break;
        }
    }
    coResult.append(svPath.substr(nNameEnd));
    return bstr_Of(coResult);
}
