// Making documents: directly, and through the class object of DOMDocument40.
#include "com_object.h"
#include "document.h"
#include "msxml/msxml.h"

namespace MSXML2 {
namespace {

class DocumentClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (iid == lxcom::uuidof<IUnknown>() || iid == lxcom::uuidof<IClassFactory>()) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The class object lives as long as the process: counting references is not needed.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer) {
            return CLASS_E_NOAGGREGATION;
        }
        try {
            IXMLDOMDocument2Ptr document = CreateDOMDocument();
            return document->QueryInterface(iid, object);
        } catch (const _com_error& error) {
            return error.Error();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

IXMLDOMDocument2Ptr CreateDOMDocument() {
    IXMLDOMDocument2Ptr document;
    document.Attach(new detail::DocumentObject());
    return document;
}

HRESULT GetDOMDocumentClassObject(REFIID iid, void** object) {
    static DocumentClassFactory factory;
    return factory.QueryInterface(iid, object);
}

}  // namespace MSXML2
