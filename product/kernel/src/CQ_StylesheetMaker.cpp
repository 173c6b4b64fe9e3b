#include <lxproduct/kernel/CQ_StylesheetMaker.h>

#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/store/CQ_TextConversion.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <libxml/tree.h>

#include <algorithm>
#include <string>
#include <vector>

// The stylesheets are built as libxml2 trees and written out by libxml2, so any text of the
// field tree (quotes, "<", "&") lands in a text node or an attribute value, escaped as XML, and
// every name that an XPath expression compares with is a literal of co_XPathLiteral.
//
// Items of the tree, by their "NodeType": 0 the concept level (the entry), 1, 3 and 5 a
// descriptive field of the level above it, 2 a language (an index or a placeholder) selected by
// "Name" and "Locale", 4 the terms of a language, 6 the concept number, 7 the entry class, 8 Any
// Field (the level's other descriptive fields) and 10 Any Index (the other languages). An item
// that does not fit where it stands, and an unchecked item, leave out their whole branch.

namespace lxproduct {
namespace {

using CQ_KernelKind = CQ_KernelError::et_Kind;

// The numbers are the values of the "NodeType" attribute and must stay as they are. nc_Unknown
// lies above the largest value n_NodeType can read, 999999999, so no input can collide with it.
enum : unsigned {
    nc_ConceptLevel = 0,
    nc_ConceptField = 1,
    nc_Language = 2,
    nc_LanguageField = 3,
    nc_Term = 4,
    nc_TermField = 5,
    nc_ConceptNumber = 6,
    nc_EntryClass = 7,
    nc_AnyField = 8,
    nc_AnyIndex = 10,
    nc_Unknown = 0xFFFFFFFFu,
};

// The entry level from which an item's XPath starts. o_Place lets nothing fit in ec_Leaf, so
// children of a plain field are left out.
enum class et_Context { ec_Concept, ec_Language, ec_Term, ec_Leaf };

// One "Node" element with its attributes and, by value, its whole branch. The builder keeps
// pointers to items, so the vectors must not change while a stylesheet is being made.
struct CQ_FieldItem {
    unsigned nType = nc_Unknown;
    std::u16string coName;
    std::u16string coLocale;
    bool bCheck = true;
    bool bFieldName = true;
    bool bFieldContents = true;
    std::u16string coBeforeStructure, coAfterStructure, coBeforeName, coAfterName, coBeforeContents,
        coAfterContents;
    std::vector<CQ_FieldItem> aoChildren;
};

bool b_IsFieldType(unsigned nType) {
    return nType == nc_ConceptField || nType == nc_LanguageField || nType == nc_TermField;
}

bool b_IsLanguageType(unsigned nType) {
    return nType == nc_Language || nType == nc_AnyIndex;
}

// A flag as the tree handler writes it ("1"/"0"), also "-1" and "true"; dflt when missing.
bool b_Flag(const xmlNode* pNode, const char* pszName, bool bDefault) {
    // A missing attribute takes the default, but one that is present and empty counts as false.
    if (xmlHasProp(pNode, reinterpret_cast<const xmlChar*>(pszName)) == nullptr) {
        return bDefault;
    }
    std::u16string coValue = co_Attribute(pNode, pszName);
    for (char16_t& u : coValue) {
        if (u >= u'A' && u <= u'Z') {
            u = static_cast<char16_t>(u - u'A' + u'a');
        }
    }
    return coValue == u"1" || coValue == u"-1" || coValue == u"true";
}

unsigned n_NodeType(const xmlNode* pNode) {
    const std::u16string coText = co_Attribute(pNode, "NodeType");
    // Nine digits at most keep the sum below within 32 bits. Empty text, signs and letters also
    // give nc_Unknown, which fits nowhere.
    if (coText.empty() || coText.size() > 9) {
        return nc_Unknown;
    }
    unsigned nValue = 0;
    for (const char16_t u : coText) {
        if (u < u'0' || u > u'9') {
            return nc_Unknown;
        }
        nValue = nValue * 10 + static_cast<unsigned>(u - u'0');
    }
    return nValue;
}

// Reads the branch depth first and keeps unchecked items and items of unknown type; the builder
// decides later what to leave out.
CQ_FieldItem co_ReadItem(xmlNode* pNode) {
    CQ_FieldItem coItem;
    coItem.nType = n_NodeType(pNode);
    coItem.coName = co_Attribute(pNode, "Name");
    coItem.coLocale = co_Attribute(pNode, "Locale");
    coItem.bCheck = b_Flag(pNode, "Check", true);
    coItem.bFieldName = b_Flag(pNode, "FieldName", true);
    // Languages default to no contents, because v_WriteLabel already writes the language's name
    // and v_WriteContents would write the same value again.
    coItem.bFieldContents = b_Flag(pNode, "FieldContents", !b_IsLanguageType(coItem.nType));
    coItem.coBeforeStructure = co_Attribute(pNode, "BeforeStructure");
    coItem.coAfterStructure = co_Attribute(pNode, "AfterStructure");
    coItem.coBeforeName = co_Attribute(pNode, "BeforeName");
    coItem.coAfterName = co_Attribute(pNode, "AfterName");
    coItem.coBeforeContents = co_Attribute(pNode, "BeforeContents");
    coItem.coAfterContents = co_Attribute(pNode, "AfterContents");
    for (xmlNode* pChild = p_FirstElement(pNode); pChild != nullptr;
         pChild = p_NextElement(pChild)) {
        if (b_IsElement(pChild, "Node")) {
            coItem.aoChildren.push_back(co_ReadItem(pChild));
        }
    }
    return coItem;
}

// "English" with locale "EN-US" gives language[@type='English' and @lang='EN-US']; without a
// locale the type alone decides. The result is a bare test, so callers can put it into a predicate
// or join several with "or".
std::u16string co_LanguagePredicate(const CQ_FieldItem& coItem) {
    std::u16string coPredicate = u"language[@type=" + co_XPathLiteral(coItem.coName);
    if (!coItem.coLocale.empty()) {
        coPredicate += u" and @lang=" + co_XPathLiteral(coItem.coLocale);
    }
    return coPredicate + u"]";
}

// Where an item stands in the entry: the elements it selects from its context (for the field
// selection the groups that hold them) and the context its children work in.
struct CQ_ItemPlace {
    // The remaining members mean something only when this is true.
    bool bFits = false;
    std::u16string coSelect;       // the custom format's selection
    std::u16string coGroupSelect;  // the field selection's: whole groups, one step
    et_Context eInner = et_Context::ec_Leaf;
};

class CQ_StylesheetBuilder {
public:
    CQ_StylesheetBuilder(et_StylesheetMode eMode, const CQ_FieldElementLookup& fnFieldElement)
        : m_eMode(eMode), m_fnFieldElement(fnFieldElement) {
        m_pDoc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        xmlNode* pRoot = xmlNewDocNode(m_pDoc.get(), nullptr,
                                       reinterpret_cast<const xmlChar*>("stylesheet"), nullptr);
        xmlDocSetRootElement(m_pDoc.get(), pRoot);
        // Declared once on the root; p_Xsl gives this namespace to each instruction, and p_Element
        // passes none, so that its elements are copied to the output as they are.
        m_pXsl = xmlNewNs(pRoot,
                          reinterpret_cast<const xmlChar*>("http://www.w3.org/1999/XSL/Transform"),
                          reinterpret_cast<const xmlChar*>("xsl"));
        xmlSetNs(pRoot, m_pXsl);
        v_Attribute(pRoot, "version", u"1.0");
        xmlNode* pOutput = p_Xsl(pRoot, "output");
        v_Attribute(pOutput, "method", u"xml");
        v_Attribute(pOutput, "omit-xml-declaration", u"yes");
        v_Attribute(pOutput, "indent", u"no");
        m_pEntryTemplate = p_Xsl(pRoot, "template");
        // The leading slash ties the template to a conceptGrp that is the document element, and
        // the paths made for concept-level items start there.
        v_Attribute(m_pEntryTemplate, "match", u"/conceptGrp");
    }

    std::u16string co_Build(const std::vector<CQ_FieldItem>& aoTop) {
        // The mode matters only here: the custom format and the custom markup take the same branch
        // and give the same stylesheet for the same tree.
        if (m_eMode == et_StylesheetMode::ec_FieldSelection) {
            xmlNode* pEntry = p_Element(m_pEntryTemplate, "conceptGrp");
            v_WriteSelection(pEntry, aoTop, et_Context::ec_Concept);
        } else {
            for (const CQ_FieldItem& coItem : aoTop) {
                // The top-level items are passed as their own siblings, because Any Field and Any
                // Index have to know which items stand beside them.
                v_WriteItem(m_pEntryTemplate, coItem, et_Context::ec_Concept, aoTop);
            }
            v_WriteNamedTemplates();
        }
        return co_SerializeNode(xmlDocGetRootElement(m_pDoc.get()));
    }

private:
    // --- tree building

    xmlNode* p_Add(xmlNode* pParent, xmlNs* pNs, const char* pszName) {
        xmlNode* pNode =
            xmlNewDocNode(m_pDoc.get(), pNs, reinterpret_cast<const xmlChar*>(pszName), nullptr);
        xmlAddChild(pParent, pNode);
        return pNode;
    }
    xmlNode* p_Xsl(xmlNode* pParent, const char* pszName) {
        return p_Add(pParent, m_pXsl, pszName);
    }
    // A literal result element, in no namespace.
    xmlNode* p_Element(xmlNode* pParent, const char* pszName) {
        return p_Add(pParent, nullptr, pszName);
    }
    // xmlNewProp takes the value as raw text and libxml2 escapes it on output, so callers pass
    // XPath with quotes or "<" unescaped.
    void v_Attribute(xmlNode* pNode, const char* pszName, std::u16string_view coValue) {
        const std::string coUtf8 = co_ToUtf8(coValue);
        xmlNewProp(pNode, reinterpret_cast<const xmlChar*>(pszName),
                   reinterpret_cast<const xmlChar*>(coUtf8.c_str()));
    }
    void v_Text(xmlNode* pParent, std::u16string_view coText) {
        const std::string coUtf8 = co_ToUtf8(coText);
        xmlAddChild(pParent,
                    xmlNewDocText(m_pDoc.get(), reinterpret_cast<const xmlChar*>(coUtf8.c_str())));
    }
    // A text the user typed: written as typed, markup included.
    void v_TypedText(xmlNode* pParent, std::u16string_view coText) {
        if (coText.empty()) {
            return;
        }
        // xsl:text also preserves a text of blanks only, which XSLT would strip from the
        // stylesheet elsewhere. With output escaping disabled a typed "<b>" reaches the output as
        // markup and not as "&lt;b&gt;".
        xmlNode* pText = p_Xsl(pParent, "text");
        v_Attribute(pText, "disable-output-escaping", u"yes");
        v_Text(pText, coText);
    }
    // A label or other text of the tree: written as text.
    void v_PlainText(xmlNode* pParent, std::u16string_view coText) {
        if (!coText.empty()) {
            v_Text(p_Xsl(pParent, "text"), coText);
        }
    }
    void v_ValueOf(xmlNode* pParent, std::u16string_view coSelect) {
        v_Attribute(p_Xsl(pParent, "value-of"), "select", coSelect);
    }
    // Returns the call so that the caller can hang parameters on it, as v_WriteContents does.
    xmlNode* p_CallTemplate(xmlNode* pParent, std::u16string_view coName) {
        xmlNode* pCall = p_Xsl(pParent, "call-template");
        v_Attribute(pCall, "name", coName);
        return pCall;
    }
    xmlNode* p_NamedTemplate(std::u16string_view coName) {
        // Named templates are children of the stylesheet root, the only place where XSLT allows
        // them.
        xmlNode* pTemplate = p_Xsl(xmlDocGetRootElement(m_pDoc.get()), "template");
        v_Attribute(pTemplate, "name", coName);
        return pTemplate;
    }

    // --- where items stand

    std::u16string co_FieldElement(std::u16string_view coName) const {
        // Without a lookup function, or with an empty answer from it, the field is a "descrip".
        std::u16string coElement = m_fnFieldElement ? m_fnFieldElement(coName) : std::u16string();
        return coElement.empty() ? std::u16string(u"descrip") : coElement;
    }

    // The names of the field items beside an Any Field item (the fields it leaves to them).
    std::u16string co_OtherFieldsTest(const std::vector<CQ_FieldItem>& aoSiblings) const {
        std::u16string coTest;
        for (const CQ_FieldItem& coSibling : aoSiblings) {
            // An unchecked sibling is not excluded, so its field falls to Any Field. Siblings
            // stored in another element need no mention, since Any Field selects "descrip"
            // elements only. Checked fields "Color" and "Size" give @type='Color' or @type='Size'.
            if (b_IsFieldType(coSibling.nType) && coSibling.bCheck &&
                co_FieldElement(coSibling.coName) == u"descrip") {
                coTest += (coTest.empty() ? u"@type=" : u" or @type=") +
                          co_XPathLiteral(coSibling.coName);
            }
        }
        return coTest;
    }

    std::u16string co_OtherLanguagesTest(const std::vector<CQ_FieldItem>& aoSiblings) const {
        std::u16string coTest;
        for (const CQ_FieldItem& coSibling : aoSiblings) {
            // As with fields, only checked languages are excluded, and an unchecked one falls to
            // Any Index.
            if (coSibling.nType == nc_Language && coSibling.bCheck) {
                coTest += (coTest.empty() ? u"" : u" or ") + co_LanguagePredicate(coSibling);
            }
        }
        return coTest;
    }

    // Maps an item to its XPath in the given context. The siblings are needed only for Any Field
    // and Any Index, whose selection is what the others leave over. A result with bFits false
    // means that the item and its branch are skipped.
    CQ_ItemPlace o_Place(const CQ_FieldItem& coItem, et_Context eContext,
                         const std::vector<CQ_FieldItem>& aoSiblings) const {
        CQ_ItemPlace coPlace;
        const bool bConcept = eContext == et_Context::ec_Concept;
        auto vSet = [&](std::u16string coSelect, std::u16string coGroup, et_Context eInner) {
            coPlace.bFits = true;
            coPlace.coSelect = std::move(coSelect);
            coPlace.coGroupSelect = std::move(coGroup);
            coPlace.eInner = eInner;
        };
        switch (coItem.nType) {
            case nc_ConceptLevel:
                if (bConcept) {
                    // The concept level stays on the same node, so its children are placed as if
                    // they stood at the top.
                    vSet(u".", u".", et_Context::ec_Concept);
                }
                break;
            case nc_ConceptNumber:
                if (bConcept) {
                    vSet(u"concept", u"concept", et_Context::ec_Leaf);
                }
                break;
            case nc_EntryClass:
                if (bConcept) {
                    vSet(u"system[@type='entryClass']", u"system[@type='entryClass']",
                         et_Context::ec_Leaf);
                }
                break;
            case nc_ConceptField:
            case nc_LanguageField:
            case nc_TermField:
                // The three field types are handled alike at each level above a leaf: the context,
                // not the type number, decides which fields are selected.
                if (eContext != et_Context::ec_Leaf) {
                    const std::u16string coElement = co_FieldElement(coItem.coName);
                    const std::u16string coField =
                        coElement + u"[@type=" + co_XPathLiteral(coItem.coName) + u"]";
                    // For a field "Color" the custom format selects
                    // descripGrp/descrip[@type='Color'], the field itself, while the field
                    // selection takes descripGrp[descrip[@type='Color']], the group around it. The
                    // second form is a single step so that v_WriteSelection can put an axis in
                    // front of it.
                    vSet(coElement + u"Grp/" + coField, coElement + u"Grp[" + coField + u"]",
                         et_Context::ec_Leaf);
                }
                break;
            case nc_AnyField:
                if (eContext != et_Context::ec_Leaf) {
                    const std::u16string coOthers = co_OtherFieldsTest(aoSiblings);
                    const std::u16string coField =
                        coOthers.empty() ? u"descrip" : u"descrip[not(" + coOthers + u")]";
                    vSet(u"descripGrp/" + coField, u"descripGrp[" + coField + u"]",
                         et_Context::ec_Leaf);
                }
                break;
            case nc_Language:
                if (bConcept) {
                    // The language element is a child of the group, so the test is nested:
                    // languageGrp[language[@type='English']].
                    const std::u16string coGroup =
                        u"languageGrp[" + co_LanguagePredicate(coItem) + u"]";
                    vSet(coGroup, coGroup, et_Context::ec_Language);
                }
                break;
            case nc_AnyIndex:
                if (bConcept) {
                    const std::u16string coOthers = co_OtherLanguagesTest(aoSiblings);
                    // The exclusions are joined with "or" inside one not(), so a group is left
                    // over only when it matches none of the listed languages.
                    const std::u16string coGroup =
                        coOthers.empty() ? u"languageGrp" : u"languageGrp[not(" + coOthers + u")]";
                    vSet(coGroup, coGroup, et_Context::ec_Language);
                }
                break;
            case nc_Term:
                // Terms fit only directly below a language or Any Index item.
                if (eContext == et_Context::ec_Language) {
                    vSet(u"termGrp", u"termGrp", et_Context::ec_Term);
                }
                break;
            default:
                break;
        }
        return coPlace;
    }

    // --- the custom format

    void v_WriteItem(xmlNode* pParent, const CQ_FieldItem& coItem, et_Context eContext,
                     const std::vector<CQ_FieldItem>& aoSiblings) {
        if (!coItem.bCheck) {
            return;
        }
        const CQ_ItemPlace coPlace = o_Place(coItem, eContext, aoSiblings);
        if (!coPlace.bFits) {
            return;
        }
        // Everything for the item goes inside a for-each, so it is written once per match and not
        // at all, its fixed texts included, when the entry has no match. The for-each also makes
        // the match the context node for the paths of the children.
        xmlNode* pEach = p_Xsl(pParent, "for-each");
        v_Attribute(pEach, "select", coPlace.coSelect);
        if (coItem.nType != nc_Term) {
            v_WriteItemBody(pEach, coItem, coPlace.eInner);
            return;
        }
        // A term group holds a term, or (in an entry made for a synonym's index hit) the
        // cross-reference to another term.
        xmlNode* pChoose = p_Xsl(pEach, "choose");
        // The normal case: the group has a term and gets the full body with label, contents and
        // children.
        xmlNode* pWhen = p_Xsl(pChoose, "when");
        v_Attribute(pWhen, "test", u"term");
        v_WriteItemBody(pWhen, coItem, coPlace.eInner);
        xmlNode* pOtherwise = p_Xsl(pChoose, "otherwise");
        // A group without a term gets just the structure texts around its cross-references; label,
        // synonym marks and child items are left out.
        v_TypedText(pOtherwise, coItem.coBeforeStructure);
        xmlNode* pReferences = p_Xsl(pOtherwise, "for-each");
        v_Attribute(pReferences, "select", u"ex-xref");
        p_CallTemplate(pReferences, u"WriteCrossReference");
        v_TypedText(pOtherwise, coItem.coAfterStructure);
    }

    void v_WriteItemBody(xmlNode* pParent, const CQ_FieldItem& coItem, et_Context eInner) {
        const bool bTerm = coItem.nType == nc_Term;
        v_TypedText(pParent, coItem.coBeforeStructure);
        // Terms after a language group's first one are its synonyms: some earlier term group
        // holds a term. libxml2 collects a whole axis for any predicate but a lone position,
        // which in a long merged article of homonyms made every term cost as much as the terms
        // before it. So the nearest earlier term group is asked first (its axis stops there),
        // and the full search runs only where that one holds a cross-reference; `or` stops at
        // the first true side, and the truth value is the same.
        auto vSynonymMark = [&](std::u16string_view coTemplate) {
            xmlNode* pIf = p_Xsl(pParent, "if");
            v_Attribute(pIf, "test",
                        u"preceding-sibling::termGrp[1]/term or preceding-sibling::termGrp[term]");
            p_CallTemplate(pIf, coTemplate);
        };
        if (bTerm) {
            vSynonymMark(u"WriteSynonymStart");
        }
        if (coItem.bFieldName) {
            v_TypedText(pParent, coItem.coBeforeName);
            v_WriteLabel(pParent, coItem);
            v_TypedText(pParent, coItem.coAfterName);
        }
        if (coItem.bFieldContents && coItem.nType != nc_ConceptLevel) {
            v_TypedText(pParent, coItem.coBeforeContents);
            v_WriteContents(pParent, coItem);
            v_TypedText(pParent, coItem.coAfterContents);
        }
        if (bTerm) {
            vSynonymMark(u"WriteSynonymEnd");
        }
        for (const CQ_FieldItem& coChild : coItem.aoChildren) {
            v_WriteItem(pParent, coChild, eInner, coItem.aoChildren);
        }
        v_TypedText(pParent, coItem.coAfterStructure);
    }

    void v_WriteLabel(xmlNode* pParent, const CQ_FieldItem& coItem) {
        if (b_IsLanguageType(coItem.nType)) {
            v_ValueOf(pParent, u"language/@type");  // the language itself, also for a placeholder
        } else if (coItem.nType == nc_AnyField) {
            // One Any Field item covers many fields, so the label is read from each matched
            // element when the stylesheet runs; the item's own name would be the same for all of
            // them.
            v_ValueOf(pParent, u"@type");
        } else {
            v_PlainText(pParent, coItem.coName);
        }
    }

    void v_WriteContents(xmlNode* pParent, const CQ_FieldItem& coItem) {
        if (b_IsLanguageType(coItem.nType)) {
            v_ValueOf(pParent, u"language/@type");
        } else if (coItem.nType == nc_ConceptNumber || coItem.nType == nc_EntryClass) {
            v_ValueOf(pParent, u".");
        } else {
            // Fields and terms may carry a homonym reading number in front.
            xmlNode* pCall = p_CallTemplate(pParent, u"WriteContents");
            xmlNode* pParam = p_Xsl(pCall, "with-param");
            v_Attribute(pParam, "name", u"text");
            // The context node is the whole group for a term but the field element itself
            // otherwise. string() hands the template a plain string to search in.
            v_Attribute(pParam, "select", coItem.nType == nc_Term ? u"string(term)" : u"string(.)");
        }
    }

    // The five templates that the export wizard fills with the typesetting texts, and the ones
    // that write them. The synonym texts are the user's alone and are written unescaped, as
    // typed; a cross-reference mixes typed texts with the term, so its template's values are
    // written as they are, each escaped or not as the wizard marked it.
    void v_WriteNamedTemplates() {
        for (const char16_t* pcuzName : {u"BeginSynonym", u"EndSynonym", u"BeginNumbers",
                                         u"EndNumbers", u"EncloseCrossReference"}) {
            p_NamedTemplate(pcuzName);
        }
        p_CallTemplate(p_NamedTemplate(u"WriteCrossReference"), u"EncloseCrossReference");
        for (const auto& [pcuzWriter, pcuzTemplate] :
             {std::pair{u"WriteSynonymStart", u"BeginSynonym"},
              std::pair{u"WriteSynonymEnd", u"EndSynonym"}}) {
            xmlNode* pWriter = p_NamedTemplate(pcuzWriter);
            xmlNode* pVariable = p_Xsl(pWriter, "variable");
            v_Attribute(pVariable, "name", u"text");
            p_CallTemplate(pVariable, pcuzTemplate);
            xmlNode* pValue = p_Xsl(pWriter, "value-of");
            v_Attribute(pValue, "select", u"$text");
            v_Attribute(pValue, "disable-output-escaping", u"yes");
        }
        v_WriteContentsTemplate();
    }

    // A text with the reading number that homonym numbering put in front of it (the texts of
    // BeginNumbers and EndNumbers around digits): the enclosing texts are written as typed, the
    // number and the rest as text.
    void v_WriteContentsTemplate() {
        // With "(" from BeginNumbers and ")" from EndNumbers, the text "(2) bank" gives $rest "2)
        // bank" and $number "2". The first branch then writes "(" and ")" raw and "2" and " bank"
        // as escaped text.
        xmlNode* pTemplate = p_NamedTemplate(u"WriteContents");
        v_Attribute(p_Xsl(pTemplate, "param"), "name", u"text");
        for (const auto& [pcuzVariable, pcuzTemplate] :
             {std::pair{u"begin", u"BeginNumbers"}, std::pair{u"end", u"EndNumbers"}}) {
            xmlNode* pVariable = p_Xsl(pTemplate, "variable");
            v_Attribute(pVariable, "name", pcuzVariable);
            p_CallTemplate(pVariable, pcuzTemplate);
        }
        auto vVariable = [&](const char16_t* pcuzName, const char16_t* pcuzSelect) {
            xmlNode* pVariable = p_Xsl(pTemplate, "variable");
            v_Attribute(pVariable, "name", pcuzName);
            v_Attribute(pVariable, "select", pcuzSelect);
        };
        // These variables must follow $begin and $end, and $number must follow $rest, because an
        // XSLT variable is visible only to the siblings after it.
        vVariable(u"rest", u"substring-after($text, $begin)");
        vVariable(u"number", u"substring-before($rest, $end)");
        auto vRaw = [&](xmlNode* pParent, const char16_t* pcuzSelect) {
            xmlNode* pValue = p_Xsl(pParent, "value-of");
            v_Attribute(pValue, "select", pcuzSelect);
            v_Attribute(pValue, "disable-output-escaping", u"yes");
        };
        xmlNode* pChoose = p_Xsl(pTemplate, "choose");
        xmlNode* pEnclosed = p_Xsl(pChoose, "when");
        // translate removes the digits, so an empty remainder proves that $number has nothing else
        // in it. "(a) bank" leaves "a", fails the test and is written unchanged by the last
        // branch.
        v_Attribute(pEnclosed, "test",
                    u"string($end) != '' and starts-with($text, $begin) and contains($rest, $end)"
                    u" and $number != '' and translate($number, '0123456789', '') = ''");
        vRaw(pEnclosed, u"$begin");
        v_ValueOf(pEnclosed, u"$number");
        vRaw(pEnclosed, u"$end");
        v_ValueOf(pEnclosed, u"substring-after($rest, $end)");
        xmlNode* pOpen = p_Xsl(pChoose, "when");
        // Covers an opening text without a closing one: with "#" and "#2 bank", $rest is "2 bank"
        // and starts with a digit. The test for an empty $rest is needed because contains() is
        // true for an empty second argument.
        v_Attribute(pOpen, "test",
                    u"string($begin) != '' and string($end) = '' and starts-with($text, $begin)"
                    u" and $rest != '' and contains('0123456789', substring($rest, 1, 1))");
        vRaw(pOpen, u"$begin");
        v_ValueOf(pOpen, u"$rest");
        // Text without a recognized number is written whole and escaped.
        v_ValueOf(p_Xsl(pChoose, "otherwise"), u"$text");
    }

    // --- the field selection

    // The checked items that fit the context, the concept level's own items in its place.
    void v_CollectFitting(const std::vector<CQ_FieldItem>& aoItems, et_Context eContext,
                          std::vector<std::pair<const CQ_FieldItem*, CQ_ItemPlace>>& aoFitting) {
        // Skips unchecked and misplaced items, so the caller sees only items that have a
        // selection.
        for (const CQ_FieldItem& coItem : aoItems) {
            if (!coItem.bCheck) {
                continue;
            }
            CQ_ItemPlace coPlace = o_Place(coItem, eContext, aoItems);
            if (!coPlace.bFits) {
                continue;
            }
            // The concept level has no element of its own below the entry, so its children join
            // the list in its place, in the same context. They are placed against their own list
            // of siblings, not the outer one.
            if (coItem.nType == nc_ConceptLevel) {
                v_CollectFitting(coItem.aoChildren, eContext, aoFitting);
            } else {
                // Stores a pointer to the item, which co_MakeStylesheet's item list keeps alive
                // until the stylesheet is built.
                aoFitting.emplace_back(&coItem, std::move(coPlace));
            }
        }
    }

    // Writes the instructions that copy one level's chosen parts, and calls itself for the levels
    // below. It runs with the entry, a language group or a term group as the context node.
    void v_WriteSelection(xmlNode* pParent, const std::vector<CQ_FieldItem>& aoItems,
                          et_Context eContext) {
        std::vector<std::pair<const CQ_FieldItem*, CQ_ItemPlace>> aoFitting;
        v_CollectFitting(aoItems, eContext, aoFitting);
        // An empty select would be invalid XPath. Writing nothing leaves the group around it with
        // just its language or its term.
        if (aoFitting.empty()) {
            return;
        }
        std::u16string coUnion;
        for (const auto& [pItem, coPlace] : aoFitting) {
            // A union yields each node once and in document order, so neither overlapping items
            // nor the order of the tree changes the entry's own order.
            coUnion += (coUnion.empty() ? u"" : u" | ") + coPlace.coGroupSelect;
        }
        const bool bGroups = std::any_of(
            aoFitting.begin(), aoFitting.end(),
            [](const auto& coFitting) { return coFitting.second.eInner != et_Context::ec_Leaf; });
        if (!bGroups) {
            v_Attribute(p_Xsl(pParent, "copy-of"), "select", coUnion);  // in the entry's order
            return;
        }
        // In the entry's order; a group that has levels below it keeps what its item selects.
        xmlNode* pEach = p_Xsl(pParent, "for-each");
        v_Attribute(pEach, "select", coUnion);
        xmlNode* pChoose = p_Xsl(pEach, "choose");
        // xsl:choose takes the first branch that matches, so the branches for named languages and
        // terms are written in the first pass and those of Any Index in the second.
        for (const bool bLogical : {false, true}) {
            for (const auto& [pItem, coPlace] : aoFitting) {
                // Leaf items get no branch of their own; the otherwise branch copies them.
                if (coPlace.eInner == et_Context::ec_Leaf ||
                    (pItem->nType == nc_AnyIndex) != bLogical) {
                    continue;
                }
                xmlNode* pWhen = p_Xsl(pChoose, "when");
                // The union has mixed the items' nodes, so each branch tests which item a node
                // belongs to, for example self::languageGrp[language[@type='English']].
                v_Attribute(pWhen, "test", u"self::" + coPlace.coGroupSelect);
                const bool bLanguage = coPlace.eInner == et_Context::ec_Language;
                xmlNode* pGroup = p_Element(pWhen, bLanguage ? "languageGrp" : "termGrp");
                // Copied whether or not a child item is checked: the group needs its language, or
                // its term or cross-reference, to remain a meaningful group.
                v_Attribute(p_Xsl(pGroup, "copy-of"), "select",
                            bLanguage ? u"language" : u"term | ex-xref");
                // The for-each has made the group the context node, so the children's paths start
                // from it.
                v_WriteSelection(pGroup, pItem->aoChildren, coPlace.eInner);
            }
        }
        // Nodes that matched no group branch are the leaf selections, copied whole.
        v_Attribute(p_Xsl(p_Xsl(pChoose, "otherwise"), "copy-of"), "select", u".");
    }

    et_StylesheetMode m_eMode;
    // Held by reference: the function passed to the constructor must outlive the builder.
    const CQ_FieldElementLookup& m_fnFieldElement;
    CQ_XmlDocPtr m_pDoc;
    // Belongs to the root node and is freed with the document.
    xmlNs* m_pXsl = nullptr;
    xmlNode* m_pEntryTemplate = nullptr;
};

}  // namespace

std::u16string co_XPathLiteral(std::u16string_view text) {
    // Text without an apostrophe goes between apostrophes, and text with one but no double quote
    // goes between double quotes: it's becomes "it's".
    if (text.find(u'\'') == std::u16string_view::npos) {
        return u"'" + std::u16string(text) + u"'";
    }
    if (text.find(u'"') == std::u16string_view::npos) {
        return u"\"" + std::u16string(text) + u"\"";
    }
    // No escape exists inside an XPath 1.0 literal: the apostrophes are literals of their own.
    std::u16string out = u"concat(";
    std::size_t start = 0;
    bool first = true;
    // The text a'b" gives concat('a', "'", 'b"'). Coming here takes both kinds of quote, so there
    // are at least two pieces, the minimum that concat accepts. When the text ends with an
    // apostrophe, start equals the size for one last round that adds nothing.
    while (start <= text.size()) {
        // min turns "not found" into the end of the text, which makes the last piece an ordinary
        // one.
        const std::size_t apostrophe = std::min(text.find(u'\'', start), text.size());
        if (apostrophe > start) {
            out += (first ? u"'" : u", '") +
                   std::u16string(text.substr(start, apostrophe - start)) + u"'";
            first = false;
        }
        if (apostrophe == text.size()) {
            break;
        }
        out += first ? u"\"'\"" : u", \"'\"";
        first = false;
        start = apostrophe + 1;
    }
    return out + u")";
}

std::u16string co_MakeStylesheet(std::u16string_view fieldTreeXml, int mode,
                                 const CQ_FieldElementLookup& fieldElement) {
    // Checked as a number before the cast below, so the builder only sees the three known modes.
    if (mode != static_cast<int>(et_StylesheetMode::ec_FieldSelection) &&
        mode != static_cast<int>(et_StylesheetMode::ec_CustomFormat) &&
        mode != static_cast<int>(et_StylesheetMode::ec_CustomMarkup)) {
        throw CQ_KernelError(CQ_KernelKind::ec_InvalidArgument,
                             "there is no stylesheet of mode " + std::to_string(mode) +
                                 " (2 field selection, 3 custom format, 5 custom markup)");
    }
    CQ_XmlDocPtr pTree = co_ParseXml(fieldTreeXml);
    xmlNode* pRoot = pTree ? xmlDocGetRootElement(pTree.get()) : nullptr;
    if (pRoot == nullptr || !b_IsElement(pRoot, "Tree")) {
        throw CQ_KernelError(CQ_KernelKind::ec_InvalidArgument,
                             "the field tree is not a \"Tree\" of \"Node\" elements");
    }
    std::vector<CQ_FieldItem> aoTop;
    // Elements other than "Node" are passed over here, as in co_ReadItem, together with everything
    // below them.
    for (xmlNode* pNode = p_FirstElement(pRoot); pNode != nullptr; pNode = p_NextElement(pNode)) {
        if (b_IsElement(pNode, "Node")) {
            aoTop.push_back(co_ReadItem(pNode));
        }
    }
    CQ_StylesheetBuilder coBuilder(static_cast<et_StylesheetMode>(mode), fieldElement);
    return coBuilder.co_Build(aoTop);
}

}  // namespace lxproduct
