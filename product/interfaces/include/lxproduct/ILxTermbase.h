/*
 * Declares two COM interfaces of the termbase object, one to open a file and one to work with its
 * contents, and inline wrappers over their raw methods. A host opens the file through
 * ILxTermbaseFile, reads the name with GetName, and then passes that name to the ILxTermbase
 * calls. A wrapper forwards its arguments, raises _com_error for a failing HRESULT and otherwise
 * returns the out value, if there is one. Lists, entries and hits come back as text in a _bstr_t
 * that owns the string, and counts as long.
 */
#pragma once
// The termbase object of the terminology product: entries, index hits, entry classes and filters of
// one termbase. Every operation takes the termbase's name first; a name that is not this
// termbase's name is refused with E_INVALIDARG. The numbers are the vtable slots: slots 0-2 are
// IUnknown's, 3-6 IDispatch's, and the order of the slots is part of the interface.

#include <lxcom/com.h>
#include <lxproduct/LxReservedSlot.h>

// The methods in use are spread over slots 25 to 141, and placeholders fill the gaps so that each
// method lands on its number. To give a reserved slot a real method, replace its placeholder in
// the same position; adding a line beside it would shift everything after it.
struct ILxTermbase : public IDispatch {
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(7); LXPRODUCT_RESERVED_SLOT(8); LXPRODUCT_RESERVED_SLOT(9);
    LXPRODUCT_RESERVED_SLOT(10); LXPRODUCT_RESERVED_SLOT(11); LXPRODUCT_RESERVED_SLOT(12);
    LXPRODUCT_RESERVED_SLOT(13); LXPRODUCT_RESERVED_SLOT(14); LXPRODUCT_RESERVED_SLOT(15);
    LXPRODUCT_RESERVED_SLOT(16); LXPRODUCT_RESERVED_SLOT(17); LXPRODUCT_RESERVED_SLOT(18);
    LXPRODUCT_RESERVED_SLOT(19); LXPRODUCT_RESERVED_SLOT(20); LXPRODUCT_RESERVED_SLOT(21);
    // Slots 7 to 24 are eighteen placeholders. With the seven inherited methods they make 25
    // entries, numbered from 0, so raw_GetFilterList gets slot 25.
    LXPRODUCT_RESERVED_SLOT(22); LXPRODUCT_RESERVED_SLOT(23); LXPRODUCT_RESERVED_SLOT(24);
    // clang-format on
    /* 25 */ virtual HRESULT raw_GetFilterList(BSTR name, short kind, short flags, BSTR* list) = 0;
    /* 26 */ virtual HRESULT raw_GetFilter(BSTR name, long filterId, BSTR* definition) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(27); LXPRODUCT_RESERVED_SLOT(28); LXPRODUCT_RESERVED_SLOT(29);
    LXPRODUCT_RESERVED_SLOT(30); LXPRODUCT_RESERVED_SLOT(31); LXPRODUCT_RESERVED_SLOT(32);
    LXPRODUCT_RESERVED_SLOT(33); LXPRODUCT_RESERVED_SLOT(34); LXPRODUCT_RESERVED_SLOT(35);
    LXPRODUCT_RESERVED_SLOT(36); LXPRODUCT_RESERVED_SLOT(37); LXPRODUCT_RESERVED_SLOT(38);
    LXPRODUCT_RESERVED_SLOT(39); LXPRODUCT_RESERVED_SLOT(40); LXPRODUCT_RESERVED_SLOT(41);
    LXPRODUCT_RESERVED_SLOT(42); LXPRODUCT_RESERVED_SLOT(43); LXPRODUCT_RESERVED_SLOT(44);
    LXPRODUCT_RESERVED_SLOT(45); LXPRODUCT_RESERVED_SLOT(46); LXPRODUCT_RESERVED_SLOT(47);
    LXPRODUCT_RESERVED_SLOT(48); LXPRODUCT_RESERVED_SLOT(49); LXPRODUCT_RESERVED_SLOT(50);
    LXPRODUCT_RESERVED_SLOT(51); LXPRODUCT_RESERVED_SLOT(52); LXPRODUCT_RESERVED_SLOT(53);
    LXPRODUCT_RESERVED_SLOT(54); LXPRODUCT_RESERVED_SLOT(55); LXPRODUCT_RESERVED_SLOT(56);
    LXPRODUCT_RESERVED_SLOT(57); LXPRODUCT_RESERVED_SLOT(58); LXPRODUCT_RESERVED_SLOT(59);
    LXPRODUCT_RESERVED_SLOT(60); LXPRODUCT_RESERVED_SLOT(61); LXPRODUCT_RESERVED_SLOT(62);
    LXPRODUCT_RESERVED_SLOT(63); LXPRODUCT_RESERVED_SLOT(64); LXPRODUCT_RESERVED_SLOT(65);
    LXPRODUCT_RESERVED_SLOT(66); LXPRODUCT_RESERVED_SLOT(67); LXPRODUCT_RESERVED_SLOT(68);
    LXPRODUCT_RESERVED_SLOT(69); LXPRODUCT_RESERVED_SLOT(70); LXPRODUCT_RESERVED_SLOT(71);
    LXPRODUCT_RESERVED_SLOT(72); LXPRODUCT_RESERVED_SLOT(73); LXPRODUCT_RESERVED_SLOT(74);
    // Ends the longest gap: 27 to 76 is fifty placeholders, between raw_GetFilter at 26 and
    // raw_GetMergeInfo at 77.
    LXPRODUCT_RESERVED_SLOT(75); LXPRODUCT_RESERVED_SLOT(76);
    // clang-format on
    /* 77 */ virtual HRESULT raw_GetMergeInfo(BSTR* mergeInfo) = 0;
    LXPRODUCT_RESERVED_SLOT(78);
    /* 79 */ virtual HRESULT raw_GetTermbaseName(BSTR name, BSTR* termbaseName) = 0;
    /* 80 */ virtual HRESULT raw_GetTermbaseInfo(BSTR name, BSTR* bindingText) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(81); LXPRODUCT_RESERVED_SLOT(82); LXPRODUCT_RESERVED_SLOT(83);
    // Slots 81 to 85 are five placeholders, which put raw_GetEntry at 86.
    LXPRODUCT_RESERVED_SLOT(84); LXPRODUCT_RESERVED_SLOT(85);
    // clang-format on
    /* 86 */ virtual HRESULT raw_GetEntry(BSTR name, long entryId, short languages, short flags,
                                          BSTR* entryXml) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(87); LXPRODUCT_RESERVED_SLOT(88); LXPRODUCT_RESERVED_SLOT(89);
    LXPRODUCT_RESERVED_SLOT(90); LXPRODUCT_RESERVED_SLOT(91); LXPRODUCT_RESERVED_SLOT(92);
    LXPRODUCT_RESERVED_SLOT(93); LXPRODUCT_RESERVED_SLOT(94); LXPRODUCT_RESERVED_SLOT(95);
    // Ends the ten placeholders from 87 to 96 that put raw_GetIndexHits at 97.
    LXPRODUCT_RESERVED_SLOT(96);
    // clang-format on
    /* 97 */ virtual HRESULT raw_GetIndexHits(BSTR name, BSTR indexName, BSTR startTerm,
                                              long lastConceptId, long mode, long maxHits,
                                              BSTR* hits) = 0;
    LXPRODUCT_RESERVED_SLOT(98);
    /* 99 */ virtual HRESULT raw_GetEntryIds(BSTR name, long afterId, long maxIds, long* returned,
                                             BSTR* ids) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(100); LXPRODUCT_RESERVED_SLOT(101); LXPRODUCT_RESERVED_SLOT(102);
    LXPRODUCT_RESERVED_SLOT(103); LXPRODUCT_RESERVED_SLOT(104); LXPRODUCT_RESERVED_SLOT(105);
    LXPRODUCT_RESERVED_SLOT(106); LXPRODUCT_RESERVED_SLOT(107); LXPRODUCT_RESERVED_SLOT(108);
    LXPRODUCT_RESERVED_SLOT(109); LXPRODUCT_RESERVED_SLOT(110); LXPRODUCT_RESERVED_SLOT(111);
    LXPRODUCT_RESERVED_SLOT(112); LXPRODUCT_RESERVED_SLOT(113); LXPRODUCT_RESERVED_SLOT(114);
    LXPRODUCT_RESERVED_SLOT(115); LXPRODUCT_RESERVED_SLOT(116); LXPRODUCT_RESERVED_SLOT(117);
    // Ends the twenty placeholders from 100 to 119 that put raw_GetEntryCount at 120.
    LXPRODUCT_RESERVED_SLOT(118); LXPRODUCT_RESERVED_SLOT(119);
    // clang-format on
    /* 120 */ virtual HRESULT raw_GetEntryCount(BSTR name, long* count) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(121); LXPRODUCT_RESERVED_SLOT(122); LXPRODUCT_RESERVED_SLOT(123);
    LXPRODUCT_RESERVED_SLOT(124); LXPRODUCT_RESERVED_SLOT(125); LXPRODUCT_RESERVED_SLOT(126);
    LXPRODUCT_RESERVED_SLOT(127); LXPRODUCT_RESERVED_SLOT(128); LXPRODUCT_RESERVED_SLOT(129);
    LXPRODUCT_RESERVED_SLOT(130); LXPRODUCT_RESERVED_SLOT(131); LXPRODUCT_RESERVED_SLOT(132);
    // clang-format on
    /* 133 */ virtual HRESULT raw_GetEntryClassList(BSTR name, BSTR* list) = 0;
    // clang-format off
    LXPRODUCT_RESERVED_SLOT(134); LXPRODUCT_RESERVED_SLOT(135); LXPRODUCT_RESERVED_SLOT(136);
    LXPRODUCT_RESERVED_SLOT(137); LXPRODUCT_RESERVED_SLOT(138); LXPRODUCT_RESERVED_SLOT(139);
    // Ends the seven placeholders from 134 to 140 that put raw_GetIndexTermCount at 141.
    LXPRODUCT_RESERVED_SLOT(140);
    // clang-format on
    /* 141 */ virtual HRESULT raw_GetIndexTermCount(BSTR name, BSTR indexName, long* count) = 0;

    // Typed wrappers: a failing call raises _com_error with the HRESULT and this interface's id.
    _bstr_t GetFilterList(_bstr_t name, short kind, short flags);
    _bstr_t GetFilter(_bstr_t name, long filterId);
    // Takes no termbase name, unlike the other operations of this interface, so there is no name
    // for the object to check.
    _bstr_t GetMergeInfo();
    _bstr_t GetTermbaseName(_bstr_t name);
    _bstr_t GetTermbaseInfo(_bstr_t name);
    _bstr_t GetEntry(_bstr_t name, long entryId, short languages, short flags);
    _bstr_t GetIndexHits(_bstr_t name, _bstr_t indexName, _bstr_t startTerm, long lastConceptId,
                         long mode, long maxHits);
    // Gives two results: the ids as the returned string, and a number through returned, which the
    // caller must point at a long of its own.
    _bstr_t GetEntryIds(_bstr_t name, long afterId, long maxIds, long* returned);
    long GetEntryCount(_bstr_t name);
    _bstr_t GetEntryClassList(_bstr_t name);
    long GetIndexTermCount(_bstr_t name, _bstr_t indexName);
};
// ILxTermbase and ILxTermbaseFile have separate ids, and the one object answers to both, so a
// holder of either gets the other through QueryInterface.
LXCOM_DEFINE_IID(ILxTermbase, "{A4DA8FD6-A9C7-4763-A5DF-BB55C7D86F7C}")
LXCOM_SMARTPTR_TYPEDEF(ILxTermbase);

// Opens a termbase file; the product's host uses it before it hands the termbase on.
struct ILxTermbaseFile : public IUnknown {
    /* 3 */ virtual HRESULT raw_Open(BSTR path) = 0;
    /* 4 */ virtual HRESULT raw_GetName(BSTR* termbaseName) = 0;

    // Derives from IUnknown alone, so its own methods start at slot 3, where ILxTermbase has the
    // IDispatch methods. A pointer to one interface must never be cast to the other.
    void Open(_bstr_t path);
    _bstr_t GetName();
};
LXCOM_DEFINE_IID(ILxTermbaseFile, "{456374F7-E597-4261-BD71-527449F6954F}")
LXCOM_SMARTPTR_TYPEDEF(ILxTermbaseFile);

// The termbase object's class: offers ILxTermbase and ILxTermbaseFile.
struct LxTermbase;
// Creating this class gives the object; which of the two interfaces the caller receives depends on
// the interface id it asks for.
LXCOM_DEFINE_CLSID(LxTermbase, "{FFB6289C-847F-4ECC-8535-BA6DE1519BE6}")

// Typed wrappers, defined once the interface ids are known.

inline _bstr_t ILxTermbase::GetFilterList(_bstr_t name, short kind, short flags) {
    BSTR result = nullptr;
    // kind and flags are both short, so swapped arguments would compile; keep the order of the raw
    // declaration.
    HRESULT hr = raw_GetFilterList(name, kind, flags, &result);
    // A name that is not this termbase's gives E_INVALIDARG, 0x80070057. Its top bit is set, so it
    // counts as a failure and is raised here. S_FALSE, which is 1, would pass as success.
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    // Takes over the BSTR that the raw call allocated; false means no copy is made, so the string
    // is freed once, by the _bstr_t.
    return _bstr_t(result, false);
}

inline _bstr_t ILxTermbase::GetFilter(_bstr_t name, long filterId) {
    BSTR result = nullptr;
    // result starts as nullptr, so a call that succeeds without writing a string still leaves a
    // defined value to wrap.
    HRESULT hr = raw_GetFilter(name, filterId, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t ILxTermbase::GetMergeInfo() {
    BSTR result = nullptr;
    HRESULT hr = raw_GetMergeInfo(&result);
    if (FAILED(hr)) {
        // Passes this object and the interface id along with the HRESULT, since COM error
        // information is looked up by interface. A wrapper copied to another interface must change
        // the id too.
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t ILxTermbase::GetTermbaseName(_bstr_t name) {
    BSTR result = nullptr;
    HRESULT hr = raw_GetTermbaseName(name, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t ILxTermbase::GetTermbaseInfo(_bstr_t name) {
    BSTR result = nullptr;
    // The text returned here is what LXC::ILxCommon::SetTermbase takes, so this call comes first
    // when a kernel object is bound to the termbase.
    HRESULT hr = raw_GetTermbaseInfo(name, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t ILxTermbase::GetEntry(_bstr_t name, long entryId, short languages, short flags) {
    BSTR result = nullptr;
    // languages and flags are both short and stand side by side, so only their position tells them
    // apart.
    HRESULT hr = raw_GetEntry(name, entryId, languages, flags, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t ILxTermbase::GetIndexHits(_bstr_t name, _bstr_t indexName, _bstr_t startTerm,
                                         long lastConceptId, long mode, long maxHits) {
    BSTR result = nullptr;
    HRESULT hr =
        raw_GetIndexHits(name, indexName, startTerm, lastConceptId, mode, maxHits, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline _bstr_t ILxTermbase::GetEntryIds(_bstr_t name, long afterId, long maxIds, long* returned) {
    BSTR result = nullptr;
    // returned goes to the raw method unchanged and is neither checked nor set here. If the call
    // fails, the exception leaves before any ids are returned, so the caller should not rely on
    // the number then.
    HRESULT hr = raw_GetEntryIds(name, afterId, maxIds, returned, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline long ILxTermbase::GetEntryCount(_bstr_t name) {
    long result = 0;
    // The count is a plain number with nothing to free, so it is returned as it is. A zero that
    // comes back means a successful call, because a failure raises instead.
    HRESULT hr = raw_GetEntryCount(name, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return result;
}

inline _bstr_t ILxTermbase::GetEntryClassList(_bstr_t name) {
    BSTR result = nullptr;
    HRESULT hr = raw_GetEntryClassList(name, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return _bstr_t(result, false);
}

inline long ILxTermbase::GetIndexTermCount(_bstr_t name, _bstr_t indexName) {
    long result = 0;
    // indexName picks the index to count, whereas GetEntryCount takes the termbase name alone.
    HRESULT hr = raw_GetIndexTermCount(name, indexName, &result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbase>());
    }
    return result;
}
inline void ILxTermbaseFile::Open(_bstr_t path) {
    // Gives no value back, so an exception is the one sign of failure; a normal return means the
    // raw call succeeded.
    HRESULT hr = raw_Open(path);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbaseFile>());
    }
}

inline _bstr_t ILxTermbaseFile::GetName() {
    BSTR result = nullptr;
    HRESULT hr = raw_GetName(&result);
    if (FAILED(hr)) {
        // Uses the id of ILxTermbaseFile, not ILxTermbase, because the failing method belongs to
        // this interface.
        _com_issue_errorex(hr, this, lxcom::uuidof<ILxTermbaseFile>());
    }
    // The caller owns the returned name and can pass it as the first argument of the ILxTermbase
    // operations.
    return _bstr_t(result, false);
}
