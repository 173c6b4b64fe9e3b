// The XML facility: DOM documents in the manner of the MSXML 4.0 DOMDocument40 class, built on
// libxml2 (parsing, XPath 1.0) and libxslt (XSLT 1.0).
//
// Rules every document keeps:
// - Parsing never loads an external DTD or entity and never touches the network.
// - A text with a document type declaration fails to load unless the document's "ProhibitDTD"
//   property is false: data (entries, answers of other objects) can then carry no entity at
//   all. With the property false (for stylesheets, whose internal subset declares entities
//   such as &nbsp;), the entities of the internal subset are replaced by their text while
//   parsing, within libxml2's expansion limits, and references to external entities are left
//   out.
// - A transformation may not write files, create directories or use the network, and document()
//   resolves only to the stylesheet itself; a stylesheet that tries any of this fails with
//   E_ACCESSDENIED. libxslt's limits on the depth of template calls and of variables stay
//   as they are. A transformation can be stopped from another thread (cancel.h).
// - One document (with its nodes) is used by one thread at a time; different documents may be
//   used on different threads at the same time.
#pragma once

#include "cancel.h"
#include "interfaces.h"

namespace MSXML2 {

// The class whose instances are DOM documents; lxcom::uuidof<DOMDocument40>() is its class id.
struct DOMDocument40;
LXCOM_DEFINE_CLSID(DOMDocument40, "{88D969C0-F192-11D4-A65F-0040963251E5}")

// A new, empty document (asynchronous loading on, as the class has it by default).
IXMLDOMDocument2Ptr CreateDOMDocument();

// A new template without a stylesheet (the XSLTemplate40 class).
struct XSLTemplate40;
LXCOM_DEFINE_CLSID(XSLTemplate40, "{88D969C3-F192-11D4-A65F-0040963251E5}")
IXSLTemplatePtr CreateXSLTemplate();

}  // namespace MSXML2
