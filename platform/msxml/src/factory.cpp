// Making documents.
#include "com_object.h"
#include "document.h"
#include "msxml/msxml.h"

namespace MSXML2 {

IXMLDOMDocument2Ptr CreateDOMDocument() {
    IXMLDOMDocument2Ptr document;
    // Attach takes over the reference the new object starts with, adding no second one.
    document.Attach(new detail::DocumentObject());
    return document;
}

}  // namespace MSXML2
