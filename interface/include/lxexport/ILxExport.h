#pragma once
// The export module's COM interfaces, class and event interface (type library EXPORTLib 8.5),
// as hosts see them.

#include <lxcom/com.h>

// What ShowWizard does.
enum et_Processing : LONG {
    ec_NoPerformProcess = 0,    // wizard without the process page: the definition is edited
    ec_OnlyPerformProcess = 1,  // wizard with the export settings, process and finish pages
    ec_PerformProcess = 2,      // wizard with all pages: edit and run
    ec_ScriptProcess = 3,       // no wizard: the export runs at once, progress to OnProgress
};

// Dual interface of the product's common objects (dispatch identifiers in comments).
struct ILxCommonAccess : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE ShowWizard() = 0;            // 1
    virtual HRESULT STDMETHODCALLTYPE Init(IUnknown* xo_termbase,  // 2
                                           et_Processing eo_option) = 0;
    virtual HRESULT STDMETHODCALLTYPE InitObject(BSTR bstrObject) = 0;          // 3
    virtual HRESULT STDMETHODCALLTYPE GetObject(BSTR* bstrObject) = 0;          // 4
    virtual HRESULT STDMETHODCALLTYPE GetDefinitionName(BSTR* bstrObject) = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE SetDefinitionName(BSTR bstrObject) = 0;   // 6
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* bstrObject) = 0;     // 7
    virtual HRESULT STDMETHODCALLTYPE SetDescription(BSTR bstrObject) = 0;      // 8
    virtual HRESULT STDMETHODCALLTYPE GetAdditionalInfo(BSTR* bstrObject) = 0;  // 0x14
    virtual HRESULT STDMETHODCALLTYPE SetAdditionalInfo(BSTR bstrObject) = 0;   // 0x15
    virtual HRESULT STDMETHODCALLTYPE InitConnection(IUnknown* xo_termbase,     // 0x16
                                                     BSTR termbaseName,
                                                     et_Processing eo_option) = 0;
};
LXCOM_DEFINE_IID(ILxCommonAccess, "{39F9A35B-7E24-443C-AEF2-A04046189182}")

struct ILxExport : ILxCommonAccess {
    virtual HRESULT STDMETHODCALLTYPE SetSourceTarget(BSTR bstrSourceLang,  // 9
                                                      BSTR bstrSourceLocale, BSTR bstrTargetLang,
                                                      BSTR bstrTargetLocale) = 0;
};
LXCOM_DEFINE_IID(ILxExport, "{CB4D26A2-420C-413B-9C8F-666342C79866}")

// Event interface (dispatch only): OnProgress, dispid 1, with ProcessedEntries (VT_I4, percent
// done), TotalEntries (VT_I4, always 0) and Cancel (VT_BYREF | VT_BOOL); the run stops when
// Cancel holds VARIANT_TRUE after the last sink.
struct _ICommonEvents : IDispatch {};
LXCOM_DEFINE_IID(_ICommonEvents, "{FFD92232-9441-4147-B5D1-C4D20841AD24}")

inline constexpr DISPID DISPID_OnProgress = 1;

// The coclass LxExport.
struct LxExport;
LXCOM_DEFINE_CLSID(LxExport, "{73B1F653-A8FA-4ED0-8197-1DBE55F55A06}")
inline constexpr GUID CLSID_LxExport = lxcom::guid("{73B1F653-A8FA-4ED0-8197-1DBE55F55A06}");
inline constexpr GUID LIBID_EXPORTLib = lxcom::guid("{5A0F41A5-6706-4306-AB7D-6CFCE03E440C}");

inline constexpr char16_t kLxExportProgId[] = u"Test.LxExport";
inline constexpr char16_t kLxExportVersionedProgId[] = u"Test.LxExport.8.5";

// The failure of ShowWizard when the definition needs a source or target language that the
// host did not give (SetSourceTarget).
inline constexpr HRESULT LXEXPORT_E_SOURCETARGET = static_cast<HRESULT>(0x80041D59u);

// The source of the error information that ShowWizard leaves after a wizard that was closed
// without Finish once its export had run: not a failure, but what became of the export file
// (cancelled and cut off, or written whole), which the host cannot learn from the definition
// it gets back.
inline constexpr char16_t kLxExportRunReportSource[] = u"LxExport run report";

LXCOM_SMARTPTR_TYPEDEF(ILxCommonAccess);
LXCOM_SMARTPTR_TYPEDEF(ILxExport);
LXCOM_SMARTPTR_TYPEDEF(_ICommonEvents);
