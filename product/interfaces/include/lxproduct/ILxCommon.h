/*
 * Declares the kernel's COM interface with its ids, and inline wrappers that turn its HRESULT
 * calls into ordinary C++ calls. A wrapper passes its arguments to the raw_ method of the same
 * name, raises if the HRESULT is a failure, and otherwise returns the out value, if there is one.
 * The wrappers keep no state; what one call sets up for the next lives in the object behind the
 * interface. So SetTermbase comes before the calls that need a termbase, and InitFilter or
 * InitSortedFilter before MatchFilter, which is given only an entry.
 */
#pragma once
// The product's kernel object: binds to a termbase through the text that
// ILxTermbase::GetTermbaseInfo answers and then answers locales and the index list, evaluates
// filters, merges homonym entries and writes an entry's media files. It accepts calls from any
// thread. The numbers are the vtable slots (0-2 IUnknown, 3-6 IDispatch).

#include <lxcom/com.h>
#include <lxproduct/LxReservedSlot.h>

namespace LXC {

// Declaration order fixes the slot numbers: three IUnknown and four IDispatch methods take slots 0
// to 6, so the first method here is slot 7. Callers built against this layout call by position, so
// a virtual method inserted or moved here would make them reach the wrong one. The typed wrappers
// are not virtual and take no slot.
struct ILxCommon : public IDispatch {
    /* 7 */ virtual HRESULT raw_SetTermbase(BSTR bindingText) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(8); LXPRODUCT_RESERVED_SLOT(9);
    // clang-format on
    /* 10 */ virtual HRESULT raw_GetIndexList(BSTR* list) = 0;
    /* 11 */ virtual HRESULT raw_GetLocale(BSTR languageName, BSTR* locale) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(12); LXPRODUCT_RESERVED_SLOT(13);
    // clang-format on
    /* 14 */ virtual HRESULT raw_GetStylesheet(BSTR fieldTreeXml, long mode, BSTR* stylesheet) = 0;
    // Holds the place between raw_GetStylesheet at 14 and raw_MatchFilter at 16; without it each
    // later method would move down by one.
    LXPRODUCT_RESERVED_SLOT(15);
    /* 16 */ virtual HRESULT raw_MatchFilter(BSTR shortEntryXml, VARIANT_BOOL* matches) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(17); LXPRODUCT_RESERVED_SLOT(18);
    // clang-format on
    /* 19 */ virtual HRESULT raw_InitSortedFilter(BSTR definition, BSTR sourceLanguage,
                                                  BSTR targetLanguage) = 0;
    /* 20 */ virtual HRESULT raw_GetThreadHandle(long* handle) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(21); LXPRODUCT_RESERVED_SLOT(22);
    // clang-format on
    // The termbase travels as an interface pointer: a 32-bit value cannot hold one here.
    /* 23 */ virtual HRESULT raw_ExportMultimedia(BSTR entryXml, BSTR mediaFolder,
                                                  IUnknown* termbase, BSTR name,
                                                  BSTR* exportedEntryXml) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(24); LXPRODUCT_RESERVED_SLOT(25);
    // clang-format on
    /* 26 */ virtual HRESULT raw_MergeConcept(BSTR mergeInfo, BSTR entryXml, BSTR pendingEntryXml,
                                              BSTR* mergedEntryXml) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(27); LXPRODUCT_RESERVED_SLOT(28); LXPRODUCT_RESERVED_SLOT(29);
    LXPRODUCT_RESERVED_SLOT(30); LXPRODUCT_RESERVED_SLOT(31); LXPRODUCT_RESERVED_SLOT(32);
    // Slots 27 to 35 are nine placeholders, which put raw_InitFilter at 36.
    LXPRODUCT_RESERVED_SLOT(33); LXPRODUCT_RESERVED_SLOT(34); LXPRODUCT_RESERVED_SLOT(35);
    // clang-format on
    /* 36 */ virtual HRESULT raw_InitFilter(BSTR definition, BSTR sourceLanguage,
                                            BSTR targetLanguage) = 0;

    // Typed wrappers: a failing call raises _com_error with the HRESULT and this interface's id.
    void SetTermbase(_bstr_t bindingText);
    _bstr_t GetIndexList();
    _bstr_t GetLocale(_bstr_t languageName);
    _bstr_t GetStylesheet(_bstr_t fieldTreeXml, long mode);
    VARIANT_BOOL MatchFilter(_bstr_t shortEntryXml);
    void InitSortedFilter(_bstr_t definition, _bstr_t sourceLanguage, _bstr_t targetLanguage);
    long GetThreadHandle();
    _bstr_t ExportMultimedia(_bstr_t entryXml, _bstr_t mediaFolder, IUnknown* termbase,
                             _bstr_t name);
    _bstr_t MergeConcept(_bstr_t mergeInfo, _bstr_t entryXml, _bstr_t pendingEntryXml);
    void InitFilter(_bstr_t definition, _bstr_t sourceLanguage, _bstr_t targetLanguage);
};
LXCOM_DEFINE_IID(ILxCommon, "{B4C5A4DC-0BFC-415D-8CAC-DB922CD71005}")
LXCOM_SMARTPTR_TYPEDEF(ILxCommon);

// The kernel object's class.
struct LxCommon;
// The class id names the object to create, while the interface id above names the interface to ask
// it for. LxCommon is only declared here, as a tag to carry the id.
LXCOM_DEFINE_CLSID(LxCommon, "{281607F0-580D-43A4-B75E-AB028624D9D8}")

}  // namespace LXC

// Typed wrappers, defined once the interface ids are known.

inline void LXC::ILxCommon::SetTermbase(_bstr_t bindingText) {
    HRESULT hr = raw_SetTermbase(bindingText);
    // FAILED tests for a negative HRESULT, so a success code such as S_FALSE passes and is then
    // lost to the caller. Code that must tell S_OK from S_FALSE has to call the raw method.
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
}

inline _bstr_t LXC::ILxCommon::GetIndexList() {
    BSTR result = nullptr;
    HRESULT hr = raw_GetIndexList(&result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
    // The false makes the _bstr_t take over the BSTR without copying it, and free it later.
    // Passing true would copy the string and leak the one the call returned.
    return _bstr_t(result, false);
}

inline _bstr_t LXC::ILxCommon::GetLocale(_bstr_t languageName) {
    BSTR result = nullptr;
    // languageName is a by-value parameter, so its string stays alive until the raw call has
    // returned.
    HRESULT hr = raw_GetLocale(languageName, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t LXC::ILxCommon::GetStylesheet(_bstr_t fieldTreeXml, long mode) {
    BSTR result = nullptr;
    HRESULT hr = raw_GetStylesheet(fieldTreeXml, mode, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
    // Reached on success alone, so a failing raw method must leave no allocated string in its out
    // parameter: nothing here would free it.
    return _bstr_t(result, false);
}

inline VARIANT_BOOL LXC::ILxCommon::MatchFilter(_bstr_t shortEntryXml) {
    VARIANT_BOOL result = VARIANT_FALSE;
    HRESULT hr = raw_MatchFilter(shortEntryXml, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
    // VARIANT_TRUE is -1, not 1, so callers should compare the result with VARIANT_FALSE or
    // VARIANT_TRUE and not with 1.
    return result;
}

inline void LXC::ILxCommon::InitSortedFilter(_bstr_t definition, _bstr_t sourceLanguage,
                                             _bstr_t targetLanguage) {
    HRESULT hr = raw_InitSortedFilter(definition, sourceLanguage, targetLanguage);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
}

inline long LXC::ILxCommon::GetThreadHandle() {
    long result = 0;
    HRESULT hr = raw_GetThreadHandle(&result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
    return result;
}

inline _bstr_t LXC::ILxCommon::ExportMultimedia(_bstr_t entryXml, _bstr_t mediaFolder,
                                                IUnknown* termbase, _bstr_t name) {
    BSTR result = nullptr;
    // termbase is passed on as a plain pointer with no AddRef or Release here, so the caller must
    // hold its reference for the whole call.
    HRESULT hr = raw_ExportMultimedia(entryXml, mediaFolder, termbase, name, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t LXC::ILxCommon::MergeConcept(_bstr_t mergeInfo, _bstr_t entryXml,
                                            _bstr_t pendingEntryXml) {
    BSTR result = nullptr;
    // The order is merge information, entry, pending entry. All three are strings, so the compiler
    // would not notice two of them swapped.
    HRESULT hr = raw_MergeConcept(mergeInfo, entryXml, pendingEntryXml, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
    return _bstr_t(result, false);
}

inline void LXC::ILxCommon::InitFilter(_bstr_t definition, _bstr_t sourceLanguage,
                                       _bstr_t targetLanguage) {
    // Takes the same three strings as InitSortedFilter but goes to slot 36 instead of 19, so the
    // two are separate operations of the object.
    HRESULT hr = raw_InitFilter(definition, sourceLanguage, targetLanguage);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxCommon>());
    }
}
