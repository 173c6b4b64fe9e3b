/*
 * Answers two questions about a field tree: which real languages it names, and whether it still
 * uses the source or target placeholder while no language is set for it. The first parses the tree
 * from text and selects language nodes at any depth; the second queries an element already loaded.
 * Both take the placeholder names from CQ_Variables and compare them with the Name attribute.
 */
#include <algorithm>
#include <utility>

#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

// The field tree's XML form: a "Tree" element holding "Node" elements, nested by level; each
// node carries its name in "Name" and its node type in "NodeType". Nodes of the types 2 and 10
// stand for a language (an index) and carry its locale in "Locale".

namespace {

const char16_t* const s_cuzLanguageNodes = u"//Node[@NodeType='2' or @NodeType='10']";

}  // namespace

void CQ_Util::sv_GetPresentLanguages(const CQ_String& coTreeXml,
                                     std::vector<CQ_UString>& vcoLanguages) {
    // Cleared first, so an empty or unparsable tree gives an empty list and not the caller's old
    // entries; a parse failure is not raised.
    vcoLanguages.clear();
    if (coTreeXml.b_IsEmpty()) {
        return;
    }
    MSXML2::IXMLDOMDocument2Ptr xoTree = MSXML2::CreateDOMDocument();
    xoTree->Putasync(VARIANT_FALSE);
    if (xoTree->loadXML(_bstr_t(coTreeXml.qcuz_Get())) == VARIANT_FALSE) {
        return;
    }
    const CQ_UString coSource = CQ_Variables::sco_Source();
    const CQ_UString coTarget = CQ_Variables::sco_Target();
    MSXML2::IXMLDOMNodeListPtr xoNodes = xoTree->selectNodes(_bstr_t(s_cuzLanguageNodes));
    const long nCount = xoNodes->Getlength();
    for (long i = 0; i < nCount; ++i) {
        MSXML2::IXMLDOMElementPtr xoNode = xoNodes->Getitem(i);
        const _variant_t varName = xoNode->getAttribute(_bstr_t(u"Name"));
        // A missing attribute comes back as VT_NULL, and such a node names no language.
        if (varName.vt != VT_BSTR) {
            continue;
        }
        CQ_UString coName(varName.bstrVal, SysStringLen(varName.bstrVal));
        // The placeholders are not real languages, and a language used by several nodes is listed
        // once, at the place of its first node.
        if (coName.b_IsEmpty() || coName == coSource || coName == coTarget ||
            std::find(vcoLanguages.begin(), vcoLanguages.end(), coName) != vcoLanguages.end()) {
            continue;
        }
        vcoLanguages.push_back(std::move(coName));
    }
}

BOOL CQ_Util::sb_CheckSourceTargetInObject(MSXML2::IXMLDOMElementPtr xoNode, BOOL bHaveSource,
                                           BOOL bHaveTarget) {
    // Beyond this point at least one flag is false, so the condition built below cannot be empty
    // and the brackets of the query always hold a test.
    if (!xoNode || (bHaveSource && bHaveTarget)) {
        return TRUE;
    }
    CQ_UString coCondition;
    for (const auto& [bHave, coPlaceholder] :
         {std::pair{bHaveSource, CQ_Variables::sco_Source()},
          std::pair{bHaveTarget, CQ_Variables::sco_Target()}}) {
        if (bHave) {
            continue;
        }
        // The condition being still empty marks the first test; with both languages lacking, the
        // second is joined by "or", so either placeholder is enough for a hit.
        coCondition.v_Append(coCondition.b_IsEmpty() ? u"@Name=" : u" or @Name=");
        coCondition.v_Append(sco_XPathLiteral(coPlaceholder.vw_Get()));
    }
    CQ_UString coQuery(u"descendant-or-self::Node[");
    coQuery.v_Append(coCondition);
    coQuery.v_Append(u']');
    // A hit means that a placeholder is used without a language to fill it, hence FALSE. The
    // search includes xoNode itself and does not look at NodeType.
    return xoNode->selectSingleNode(_bstr_t(coQuery.qcuz_Get())) ? FALSE : TRUE;
}
