// The dispatch table of ILxExport: a script host drives every method by name.

#include <component/CLxExport.h>

namespace {

using Member = lxcom::DispatchMember<CLxExport>;
using lxcom::DispatchArgs;

constexpr WORD snc_Method = DISPATCH_METHOD;
// Getters also answer property reads, as script hosts make them.
constexpr WORD snc_Getter = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// The setter is a template parameter, so each instantiation is a plain function whose address fits
// in the member table. The local string owns the text for the length of the call, and an argument
// that can't be read returns its error before the setter runs.
template <HRESULT (CLxExport::*Setter)(BSTR)>
HRESULT hr_InvokeSetter(CLxExport& self, DispatchArgs& args, VARIANT*) {
    _bstr_t text;
    const HRESULT hr = args.get_bstr(0, text);
    return FAILED(hr) ? hr : (self.*Setter)(text.GetBSTR());
}

// Adapts a getter with a BSTR out parameter to the table's signature. The result is written only
// on success; a failing getter's status goes back with the result untouched.
template <HRESULT (CLxExport::*Getter)(BSTR*)>
HRESULT hr_InvokeGetter(CLxExport& self, DispatchArgs&, VARIANT* result) {
    BSTR text = nullptr;
    const HRESULT hr = (self.*Getter)(&text);
    if (SUCCEEDED(hr)) {
        // Passing false makes the _bstr_t take over the returned BSTR instead of copying it, so
        // the string is freed exactly once, when the temporary goes. The variant holds its own
        // copy.
        lxcom::put_result(result, _variant_t(_bstr_t(text, false)));
    }
    return hr;
}

// Shared by Init and InitConnection, which both take the termbase as argument 0. The option is
// argument 1 for Init, but argument 2 for InitConnection, where the name comes between them.
HRESULT hr_InvokeProcessingCall(CLxExport& self, DispatchArgs& args, bool bConnection) {
    lxcom::ComPtr<IUnknown> xoTermbase;
    HRESULT hr = args.get_unknown(0, xoTermbase);
    if (FAILED(hr)) {
        return hr;
    }
    if (!bConnection) {
        LONG nOption = 0;
        hr = args.get_long(1, nOption);
        return FAILED(hr)
                   ? hr
                   : self.Init(xoTermbase.GetInterfacePtr(), static_cast<et_Processing>(nOption));
    }
    _bstr_t bstrName;
    LONG nOption = 0;
    // The name is read first and the || stops at the first failure, so hr holds the error of the
    // argument that caused it.
    if (FAILED(hr = args.get_bstr(1, bstrName)) || FAILED(hr = args.get_long(2, nOption))) {
        return hr;
    }
    return self.InitConnection(xoTermbase.GetInterfacePtr(), bstrName.GetBSTR(),
                               static_cast<et_Processing>(nOption));
}

// Each row gives the name, the dispatch id, the accepted call kinds, the argument count and the
// invoker. The count must cover the highest index its invoker reads: InitConnection declares 3 and
// reads 0 to 2. The ids jump from 9 to 0x14, which is 20.
const Member kMembers[] = {
    {u"ShowWizard", 1, snc_Method, 0,
     [](CLxExport& self, DispatchArgs&, VARIANT*) { return self.ShowWizard(); }},
    {u"Init", 2, snc_Method, 2,
     [](CLxExport& self, DispatchArgs& args, VARIANT*) {
         return hr_InvokeProcessingCall(self, args, false);
     }},
    {u"InitObject", 3, snc_Method, 1, &hr_InvokeSetter<&CLxExport::InitObject>},
    {u"GetObject", 4, snc_Getter, 0, &hr_InvokeGetter<&CLxExport::GetObject>},
    {u"GetDefinitionName", 5, snc_Getter, 0, &hr_InvokeGetter<&CLxExport::GetDefinitionName>},
    {u"SetDefinitionName", 6, snc_Method, 1, &hr_InvokeSetter<&CLxExport::SetDefinitionName>},
    {u"GetDescription", 7, snc_Getter, 0, &hr_InvokeGetter<&CLxExport::GetDescription>},
    {u"SetDescription", 8, snc_Method, 1, &hr_InvokeSetter<&CLxExport::SetDescription>},
    {u"SetSourceTarget", 9, snc_Method, 4,
     [](CLxExport& self, DispatchArgs& args, VARIANT*) {
         // All four texts are converted before the call, so one bad argument leaves the object's
         // languages and locales as they were.
         _bstr_t texts[4];
         for (UINT i = 0; i < 4; ++i) {
             const HRESULT hr = args.get_bstr(i, texts[i]);
             if (FAILED(hr)) {
                 return hr;
             }
         }
         return self.SetSourceTarget(texts[0].GetBSTR(), texts[1].GetBSTR(), texts[2].GetBSTR(),
                                     texts[3].GetBSTR());
     }},
    {u"GetAdditionalInfo", 0x14, snc_Getter, 0, &hr_InvokeGetter<&CLxExport::GetAdditionalInfo>},
    {u"SetAdditionalInfo", 0x15, snc_Method, 1, &hr_InvokeSetter<&CLxExport::SetAdditionalInfo>},
    {u"InitConnection", 0x16, snc_Method, 3,
     [](CLxExport& self, DispatchArgs& args, VARIANT*) {
         return hr_InvokeProcessingCall(self, args, true);
     }},
};

}  // namespace

// The span refers to the static table, so it stays valid while the module is loaded.
std::span<const lxcom::DispatchMember<CLxExport>> CLxExport::dispatch_members() {
    return kMembers;
}
