/*
 * Compiles an XPath condition once and evaluates it on one entry after another. The constructor
 * compiles the text and runs it on a skeleton entry; b_Matches parses an entry, expands its names
 * and calls b_Evaluate, which builds a fresh context for each run. The compiled expression is
 * shared by all calls, so b_Matches holds the mutex while it is in use.
 */
#include <lxproduct/kernel/CQ_FilterCondition.h>

#include <lxproduct/kernel/CQ_ElementNames.h>
#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/store/CQ_TextConversion.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <libxml/xpathInternals.h>

#include <memory>

namespace lxproduct {

namespace {

using et_Kind = CQ_KernelError::et_Kind;

struct CQ_XPathContextFree {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct CQ_XPathObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

// The filter's own messages say what is wrong; libxml2's would go to standard error.
void sv_IgnoreXmlError(void*, xmlErrorPtr) {}

// The document may be null, as it is when the constructor needs a context only for compiling.
std::unique_ptr<xmlXPathContext, CQ_XPathContextFree> co_QuietContext(xmlDoc* doc) {
    std::unique_ptr<xmlXPathContext, CQ_XPathContextFree> context(xmlXPathNewContext(doc));
    if (context == nullptr) {
        throw CQ_KernelError(et_Kind::ec_Failure, "out of memory");
    }
    context->error = &sv_IgnoreXmlError;
    return context;
}

}  // namespace

CQ_FilterCondition::CQ_FilterCondition(std::u16string_view definition,
                                       std::u16string_view sourceLanguage,
                                       std::u16string_view targetLanguage)
    : m_coDefinition(co_ToUtf8(definition)),
      m_coSource(co_ToUtf8(sourceLanguage)),
      m_coTarget(co_ToUtf8(targetLanguage)) {
    // On failure this is null and nothing needs freeing before the throw below.
    m_pCompiled = xmlXPathCtxtCompile(co_QuietContext(nullptr).get(),
                                      reinterpret_cast<const xmlChar*>(m_coDefinition.c_str()));
    if (m_pCompiled == nullptr) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument,
                             "the filter '" + m_coDefinition + "' is not an XPath 1.0 condition");
    }
    // Unknown functions and variables only show when the condition runs: try it once on a
    // skeleton entry (every element of the entry format once, so that predicates run too), so
    // that a broken filter is refused here and not entry by entry.
    CQ_XmlDocPtr empty = co_ParseXml(
        u"<conceptGrp><concept>1</concept><system type=\"entryClass\">1</system>"
        u"<descripGrp><descrip type=\"x\">x</descrip></descripGrp><languageGrp>"
        u"<language type=\"x\" lang=\"x\"/><termGrp><term>x</term><descripGrp>"
        u"<descrip type=\"x\">x</descrip></descripGrp></termGrp></languageGrp></conceptGrp>");
    // The destructor does not run for an object whose constructor throws, so the compiled
    // expression has to be freed by hand here.
    try {
        b_Evaluate(empty.get());
    } catch (...) {
        xmlXPathFreeCompExpr(m_pCompiled);
        throw;
    }
}

CQ_FilterCondition::~CQ_FilterCondition() {
    xmlXPathFreeCompExpr(m_pCompiled);
}

bool CQ_FilterCondition::b_Matches(std::u16string_view shortEntryXml) {
    CQ_XmlDocPtr entry = co_ParseXml(shortEntryXml);
    if (entry == nullptr || xmlDocGetRootElement(entry.get()) == nullptr) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument, "the entry to filter is not XML");
    }
    v_ExpandElementNames(xmlDocGetRootElement(entry.get()));
    // Parsing and renaming work on a tree local to the call, so they stay outside the lock; only
    // the evaluation is serialized.
    std::lock_guard lock(m_mutex);
    return b_Evaluate(entry.get());
}

bool CQ_FilterCondition::b_Evaluate(xmlDoc* entry) {
    std::unique_ptr<xmlXPathContext, CQ_XPathContextFree> context = co_QuietContext(entry);
    // Relative paths start at the root element: "languageGrp" means the entry's own language
    // groups.
    context->node = xmlDocGetRootElement(entry);
    // The context takes the values it is given and frees them with itself.
    xmlXPathRegisterVariable(context.get(), reinterpret_cast<const xmlChar*>("source"),
                             xmlXPathNewCString(m_coSource.c_str()));
    xmlXPathRegisterVariable(context.get(), reinterpret_cast<const xmlChar*>("target"),
                             xmlXPathNewCString(m_coTarget.c_str()));
    CQ_QuietXmlErrors coQuiet;
    std::unique_ptr<xmlXPathObject, CQ_XPathObjectFree> result(
        xmlXPathCompiledEval(m_pCompiled, context.get()));
    if (result == nullptr) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument,
                             "the filter '" + m_coDefinition +
                                 "' cannot be evaluated (an unknown function or variable?)");
    }
    // XPath's boolean rules apply: a node-set is true when it is not empty, a number when it is
    // neither zero nor NaN, a string when it has characters. The condition "descripGrp" thus
    // matches an entry with at least one such child.
    return xmlXPathCastToBoolean(result.get()) != 0;
}

}  // namespace lxproduct
