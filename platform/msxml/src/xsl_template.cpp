// XSLTemplate40: a stylesheet compiled when it is set, so that its errors show before any
// transformation.
#include "com_object.h"
#include "library.h"
#include "msxml/msxml.h"
#include "node_base.h"
#include "stylesheet_cache.h"
#include "tree.h"

namespace MSXML2 {
namespace detail {
namespace {

class TemplateObject final : public ComObject<IXSLTemplate> {
public:
    void PutRefstylesheet(IXMLDOMNode* stylesheet) override {
        NodeBase& sheet = require_node(stylesheet, "stylesheet");
        ensure_library();
        // The tree keeps the compiled form for its node: transformNode finds it there.
        sheet.tree()->stylesheet_cache().get(*sheet.tree(), sheet.node());
        m_stylesheet = stylesheet;
    }
    IXMLDOMNodePtr Getstylesheet() override { return m_stylesheet; }

private:
    IXMLDOMNodePtr m_stylesheet;
};

}  // namespace
}  // namespace detail

IXSLTemplatePtr CreateXSLTemplate() {
    return detail::TemplateObject::attach(new detail::TemplateObject());
}

}  // namespace MSXML2
