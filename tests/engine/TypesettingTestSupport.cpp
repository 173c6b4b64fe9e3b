/*
 * Prepares the input of typesetting tests and takes their results apart. Concept groups from
 * co_Concept are joined into a termbase source by co_Source, and one of the two export helpers
 * fills a CQ_ExportData with files, sort order and stylesheet. The exported text then goes through
 * co_Articles, whose pieces co_EnglishChildren and co_EntryIds read. SpyKernel works through the
 * registry, so it has to exist before the kernel objects whose calls a test wants to see.
 */
#include "TypesettingTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <lxcom/registry.h>
#include <lxproduct/ILxCommon.h>
#include <msxml/msxml.h>

namespace typeset_test {
namespace {

// Both arguments are pasted in unescaped: output as attributes of xsl:output, body as XML. The
// template matches the document root, so paths in body start above the entry, as in
// select="conceptGrp".
std::string co_Stylesheet(const std::string& output, const std::string& body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output " +
           output + "/><xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>";
}

// The same language and locale that co_Concept writes into its language element.
void v_SortByEnglish(CQ_ExportData& data) {
    const CQ_UString language(u"English");
    const CQ_UString locale(u"EN-US");
    data.v_SetSortLang(TRUE, &language, &locale);
}

// The default value of this key names the module that serves the class, so it is the value that
// SpyKernel swaps and puts back.
std::u16string co_KernelServerKey() {
    return u"HKEY_CLASSES_ROOT\\CLSID\\" +
           lxcom::to_utf16(lxcom::to_string(lxcom::uuidof<LXC::LxCommon>())) + u"\\InprocServer32";
}

using CallsFn = void (*)(std::vector<std::string>*);
using ClearFn = void (*)();

}  // namespace

std::string co_Source(const std::vector<std::string>& conceptGroups, const Filters& filters) {
    std::string source = engine_test::co_TermbaseSource({}, filters);
    std::string groups;
    for (const std::string& group : conceptGroups) {
        groups += group + "\n";
    }
    // The last closing tag is the root's, so the groups land behind everything else in the source.
    // Without that tag insert would throw std::out_of_range.
    source.insert(source.rfind("</termbase>"), groups);
    return source;
}

std::string co_Concept(long number, const std::vector<std::string>& englishTerms,
                       const std::string& conceptExtra, const std::string& languageExtra) {
    // Nothing is escaped here: a term may carry markup, but a bare & or < makes the source
    // ill-formed.
    std::string xml = "<conceptGrp><concept>" + std::to_string(number) + "</concept>" +
                      "<system type=\"entryClass\">1</system>" + conceptExtra +
                      "<languageGrp><language type=\"English\" lang=\"EN-US\"/>";
    for (const std::string& term : englishTerms) {
        xml += "<termGrp><term>" + term + "</term></termGrp>";
    }
    return xml + languageExtra + "</languageGrp></conceptGrp>";
}

void v_SortedCustomExport(CQ_ExportData& data, const engine_test::TempFolder& folder) {
    engine_test::v_SetFiles(data, folder, "dict.xml");
    data.v_SetCheckedButton(290);
    v_SortByEnglish(data);
    // An XML declaration in front of an entry would stand in the middle of the file, between two
    // articles.
    const CQ_UString text(co_Stylesheet("method=\"xml\" omit-xml-declaration=\"yes\"",
                                        "<xsl:copy-of select=\"conceptGrp\"/>"));
    data.v_SetTextXSLT(&text);
}

void v_TermListExport(CQ_ExportData& data, const engine_test::TempFolder& folder) {
    engine_test::v_SetFiles(data, folder, "dict.txt");
    data.v_SetCheckedButton(290);
    v_SortByEnglish(data);
    // Terms of one entry are not separated: the terms a and b give "ab;", so the semicolon ends an
    // entry, not a term.
    const CQ_UString text(
        co_Stylesheet("method=\"text\"",
                      "<xsl:for-each select=\"conceptGrp/languageGrp/termGrp/term\"><xsl:value-of "
                      "select=\".\"/></xsl:for-each><xsl:text>;</xsl:text>"));
    data.v_SetTextXSLT(&text);
}

std::vector<std::string> co_Articles(const std::string& text) {
    std::vector<std::string> articles;
    const std::string end = "</conceptGrp>";
    std::size_t at = 0;
    // The tag is searched without its closing bracket, so one with attributes is found too. Text
    // between articles is skipped.
    while ((at = text.find("<conceptGrp", at)) != std::string::npos) {
        const std::size_t close = text.find(end, at);
        if (close == std::string::npos) {
            ADD_FAILURE() << "an article without its end: " << text.substr(at);
            break;
        }
        articles.push_back(text.substr(at, close + end.size() - at));
        at = close + end.size();
    }
    return articles;
}

std::vector<std::string> co_EnglishChildren(const std::string& article) {
    MSXML2::IXMLDOMDocument2Ptr document = MSXML2::CreateDOMDocument();
    // Loading has to be finished when loadXML returns, as the nodes are selected right after it.
    document->Putasync(VARIANT_FALSE);
    if (document->loadXML(_bstr_t(article.c_str())) != VARIANT_TRUE) {
        ADD_FAILURE() << "not XML: " << article;
        return {};
    }
    std::vector<std::string> children;
    // node() selects text as well as elements, and the language element itself is among the
    // children.
    MSXML2::IXMLDOMNodeListPtr nodes =
        document->selectNodes(_bstr_t(u"/conceptGrp/languageGrp[language/@type='English']/node()"));
    for (long i = 0; i < nodes->Getlength(); ++i) {
        const _bstr_t xml = nodes->Getitem(i)->Getxml();
        children.push_back(lxcom::to_utf8(std::u16string_view(xml, xml.length())));
    }
    return children;
}

std::vector<long> co_OmittedByFilter(const std::vector<std::string>& logLines) {
    const std::string head = "Entry ";
    const std::string tail = " does not match filter and was omitted during export.";
    std::vector<long> entries;
    for (const std::string& line : logLines) {
        // The strict size comparison leaves at least one character between head and tail, where
        // strtol reads the number up to the next space.
        if (line.size() > head.size() + tail.size() && line.starts_with(head) &&
            line.ends_with(tail)) {
            entries.push_back(std::strtol(line.c_str() + head.size(), nullptr, 10));
        }
    }
    return entries;
}

std::vector<long> co_EntryIds(const std::string& article) {
    std::vector<long> ids;
    for (std::size_t at = article.find('E'); at != std::string::npos;
         at = article.find('E', at + 1)) {
        std::size_t end = at + 1;
        while (end < article.size() && article[end] >= '0' && article[end] <= '9') {
            ++end;
        }
        // At least one digit and a "<" right behind are needed: "E12<" gives 12, while "EN-US" and
        // "E12 " are passed over.
        if (end > at + 1 && end < article.size() && article[end] == '<') {
            ids.push_back(std::strtol(article.c_str() + at + 1, nullptr, 10));
        }
    }
    return ids;
}

SpyKernel::SpyKernel() {
    m_pModule = ::dlopen(LX_SPY_KERNEL_MODULE, RTLD_NOW);
    if (m_pModule == nullptr) {
        // The registry is still untouched and m_oldServer empty, so the destructor changes nothing
        // and Calls returns an empty list.
        ADD_FAILURE() << ::dlerror();
        return;
    }
    reinterpret_cast<ClearFn>(::dlsym(m_pModule, "lx_spy_kernel_clear"))();
    // Read before the value is overwritten, or the spy's own path would be saved as the old
    // server.
    m_oldServer = lxcom::Registry::get_value(co_KernelServerKey());
    EXPECT_EQ(lxcom::Registry::set_value(co_KernelServerKey(), u"",
                                         lxcom::to_utf16(LX_SPY_KERNEL_MODULE)),
              S_OK);
}

SpyKernel::~SpyKernel() {
    if (m_oldServer) {
        lxcom::Registry::set_value(co_KernelServerKey(), u"", *m_oldServer);
    }
}

std::vector<std::string> SpyKernel::Calls() const {
    std::vector<std::string> calls;
    if (m_pModule != nullptr) {
        // The module fills this vector directly, so it must be built with the same standard
        // library as the tests.
        reinterpret_cast<CallsFn>(::dlsym(m_pModule, "lx_spy_kernel_calls"))(&calls);
    }
    return calls;
}

std::vector<std::string> SpyKernel::Operations() const {
    std::vector<std::string> operations;
    for (const std::string& call : Calls()) {
        // Without a tab find returns npos, and substr keeps the whole call.
        operations.push_back(call.substr(0, call.find('\t')));
    }
    return operations;
}

}  // namespace typeset_test
