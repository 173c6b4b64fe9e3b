/*
 * Builds the engine's texts from string resources and converts between COM errors and text in both
 * directions. The formatting functions load a pattern by its id and fill it in; both error lines
 * take their cause from co_ErrorReason, so they word it alike. The raising functions never return:
 * v_RaiseEntryNotParsed composes its description and leaves the throw to v_RaiseWithDescription.
 */
#include "EngineStrings.h"

#include <mfc/resources.h>

namespace engine_strings {

CQ_UString co_Load(UINT nId) {
    std::u16string coText = lxmfc::LoadResourceString(nId);
    return CQ_UString(std::move(coText));
}

CQ_UString co_FormatEntry(UINT nId, long nEntry) {
    CQ_UString coLine;
    coLine.v_Format(co_Load(nId), nEntry);
    return coLine;
}

CQ_UString co_ErrorReason(const _com_error& error) {
    CQ_UString coReason(static_cast<const char16_t*>(error.Description()));
    if (coReason.b_IsEmpty()) {
        coReason = CQ_UString(error.ErrorMessage());
    }
    return coReason;
}

CQ_UString co_FormatDroppedEntry(long nEntry, const _com_error& error) {
    CQ_UString coLine;
    coLine.v_Format(co_Load(IDS_LOG_OMITTED_BY_ERROR), nEntry, co_ErrorReason(error));
    return coLine;
}

CQ_UString co_FormatError(const _com_error& error) {
    CQ_UString coLine;
    coLine.v_Format(co_Load(IDS_LOG_RUN_FAILED), co_ErrorReason(error));
    return coLine;
}

CQ_UString co_FormatLogTime(std::time_t tTime) {
    std::tm tmLocal{};
    localtime_r(&tTime, &tmLocal);
    char szText[32];
    // With a four-digit year the text has 19 characters, well within the buffer; strftime answers
    // 0 for a text that does not fit, which would give an empty string.
    const std::size_t nLength = std::strftime(szText, sizeof szText, "%d/%m/%Y %H:%M:%S", &tmLocal);
    return CQ_UString(std::string_view(szText, nLength));
}

void v_RaiseEntryNotParsed(MSXML2::IXMLDOMDocument2Ptr& xoEntry) {
    // The parser's reason names the line itself.
    CQ_UString coReason;
    // A null document or a missing parse error leaves the reason empty; the error is raised all
    // the same.
    if (MSXML2::IXMLDOMParseErrorPtr xoError = xoEntry ? xoEntry->GetparseError() : nullptr) {
        coReason = CQ_UString(static_cast<const char16_t*>(xoError->Getreason()));
    }
    CQ_UString coDescription;
    coDescription.v_Format(co_Load(IDS_ENTRY_NOT_PARSED), coReason);
    v_RaiseWithDescription(E_POINTER, coDescription);
}

void v_RaiseWithDescription(HRESULT hr, const CQ_UString& coDescription) {
    ICreateErrorInfo* pCreate = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&pCreate)) && pCreate != nullptr) {
        // SetDescription takes a non-const pointer, hence the writable copy.
        std::u16string coText(coDescription.vw_Get());
        pCreate->SetDescription(coText.data());
        pCreate->SetSource(const_cast<LPOLESTR>(u"LxExport"));
        IErrorInfo* pInfo = nullptr;
        pCreate->QueryInterface(lxcom::uuidof<IErrorInfo>(), reinterpret_cast<void**>(&pInfo));
        // pInfo holds a reference of its own, so the error object outlives this release.
        pCreate->Release();
        throw _com_error(hr, pInfo);  // takes over the reference
    }
    // Without an error object the bare code is still raised.
    _com_issue_error(hr);
}

}  // namespace engine_strings
