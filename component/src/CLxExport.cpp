/*
 * Keeps what a host sets on the export object and hands it back on request. Texts come in through
 * v_CopyIn inside hr_Store and go out as fresh BSTRs through hr_CopyOut, so the host and the
 * object do not share string memory. InitConnection starts a new session by taking the termbase,
 * its name and the processing option and emptying the definition. A host must therefore call
 * InitObject after it, or the definition is lost; the name, description, additional info and
 * languages stay as they were.
 */
#include <component/CLxExport.h>
#include <component/CQ_ExportModule.h>
#include <errorslib/CQ_LxErrorsLib.h>
#include <resources/module_resources.h>
#include <resources/resource.h>

#include <new>

namespace {

// A text handed in: a null BSTR reads as empty.
void v_CopyIn(CQ_UString& coTarget, BSTR bstr) {
    // The length comes from the BSTR itself, and SysStringLen gives 0 for null, which matches the
    // empty literal used in its place.
    coTarget.v_Set(bstr ? bstr : u"", SysStringLen(bstr));
}

// A new BSTR copy for the caller.
HRESULT hr_CopyOut(const CQ_UString& coSource, BSTR* pbstr) {
    // The caller owns the new string and frees it with SysFreeString. An empty text still gives a
    // non-null BSTR, so null after the allocation means only that memory ran out.
    if (!pbstr) {
        return E_POINTER;
    }
    *pbstr = SysAllocStringLen(coSource.qcuz_Get(), static_cast<UINT>(coSource.vn_GetLength()));
    return *pbstr ? S_OK : E_OUTOFMEMORY;
}

// Stores a text handed in; an allocation failure is answered, never raised.
template <class Store>
HRESULT hr_Store(Store store) {
    // Only bad_alloc is turned into a status; an exception of another type passes through to the
    // caller.
    try {
        store();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

CLxExport::CLxExport() = default;
CLxExport::~CLxExport() = default;

// ILxCommonAccess and IDispatch are answered through ILxExport, which derives from both. The table
// is static because the returned span only points to it.
std::span<const lxcom::InterfaceEntry> CLxExport::interface_map() {
    static const lxcom::InterfaceEntry map[] = {
        lxcom::interface_entry<CLxExport, ILxExport>(),
        lxcom::interface_entry<CLxExport, ILxCommonAccess, ILxExport>(),
        lxcom::interface_entry<CLxExport, IDispatch, ILxExport>(),
        lxcom::interface_entry<CLxExport, ISupportErrorInfo>(),
        lxcom::interface_entry<CLxExport, IConnectionPointContainer>(),
    };
    return map;
}

lxcom::LockCount* CLxExport::lock_count() {
    return &_Module.ro_GetLockCount();
}

HRESULT CLxExport::UpdateRegistry(BOOL bRegister) {
    lxcom::Registrar registrar;
    registrar.AddReplacement(u"MODULE", _Module.co_GetModulePath());
    const std::string_view script = lxres::co_GetRegistryScript(IDR_LXEXPORT);
    return bRegister ? registrar.StringRegister(script) : registrar.StringUnregister(script);
}

// Takes no termbase; a host connects through InitConnection, which also carries the termbase's
// name.
HRESULT CLxExport::Init(IUnknown*, et_Processing) {
    return E_NOTIMPL;
}

HRESULT CLxExport::InitObject(BSTR bstrObject) {
    return hr_Store([&] { v_CopyIn(m_definition, bstrObject); });
}

HRESULT CLxExport::GetObject(BSTR* bstrObject) {
    return hr_CopyOut(m_definition, bstrObject);
}

HRESULT CLxExport::GetDefinitionName(BSTR* bstrObject) {
    return hr_CopyOut(m_definitionName, bstrObject);
}

HRESULT CLxExport::SetDefinitionName(BSTR bstrObject) {
    return hr_Store([&] { v_CopyIn(m_definitionName, bstrObject); });
}

HRESULT CLxExport::GetDescription(BSTR* bstrObject) {
    return hr_CopyOut(m_description, bstrObject);
}

HRESULT CLxExport::SetDescription(BSTR bstrObject) {
    return hr_Store([&] { v_CopyIn(m_description, bstrObject); });
}

HRESULT CLxExport::GetAdditionalInfo(BSTR* bstrObject) {
    return hr_CopyOut(m_additionalInfo, bstrObject);
}

HRESULT CLxExport::SetAdditionalInfo(BSTR bstrObject) {
    return hr_Store([&] { v_CopyIn(m_additionalInfo, bstrObject); });
}

// An object that is not a termbase, or a null one, is accepted and leaves the termbase empty. Any
// other QueryInterface failure is returned after the old termbase is dropped, with the name,
// definition and option unchanged.
HRESULT CLxExport::InitConnection(IUnknown* xo_termbase, BSTR termbaseName,
                                  et_Processing eo_option) {
    ILxTermbase* pTermbase = nullptr;
    if (xo_termbase) {
        const HRESULT hr = xo_termbase->QueryInterface(lxcom::uuidof<ILxTermbase>(),
                                                       reinterpret_cast<void**>(&pTermbase));
        if (FAILED(hr) && hr != E_NOINTERFACE) {
            m_termbase = nullptr;
            return hr;
        }
    }
    // Attach takes over the reference that QueryInterface added, so no further AddRef is needed
    // here.
    m_termbase.Attach(pTermbase);  // empty for an object that is not a termbase
    // The option is stored last, so when memory runs out in an earlier step the previous option
    // stays, although the termbase is already the new one.
    return hr_Store([&] {
        m_termbaseName = _bstr_t(static_cast<const OLECHAR*>(termbaseName));
        m_definition.v_Empty();
        m_processing = eo_option;
    });
}

HRESULT CLxExport::SetSourceTarget(BSTR bstrSourceLang, BSTR bstrSourceLocale, BSTR bstrTargetLang,
                                   BSTR bstrTargetLocale) {
    // The four texts are stored one after another, so after E_OUTOFMEMORY the earlier ones may
    // already be new.
    return hr_Store([&] {
        v_CopyIn(m_sourceLang, bstrSourceLang);
        v_CopyIn(m_sourceLocale, bstrSourceLocale);
        v_CopyIn(m_targetLang, bstrTargetLang);
        v_CopyIn(m_targetLocale, bstrTargetLocale);
    });
}

HRESULT CLxExport::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == lxcom::uuidof<ILxExport>() ? S_OK : S_FALSE;
}
