/*
 * Builds a small XML entry from a termbase definition and answers it as text. The definition is
 * parsed in one document, while the builder owns a second one in which the entry grows. Each
 * element is attached to its parent as soon as it is made, so the order of the calls is the order
 * of the elements in the result. An empty or malformed definition leaves xoDefinition null, and
 * the steps that depend on it are then skipped.
 */
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

// The preview's sample entry: one entry that shows every field of the termbase definition once.

namespace {

// Holds the document of the entry under construction and creates the elements below its root.
class CQ_SampleEntryBuilder {
public:
    CQ_SampleEntryBuilder() : m_xoEntry(MSXML2::CreateDOMDocument()) {
        m_xoEntry->Putasync(VARIANT_FALSE);
    }

    // Creates the element, hangs it under xoParent and answers it, so the caller can go on to set
    // attributes or add children. With an empty coText the element gets no text at all.
    MSXML2::IXMLDOMElementPtr xo_Append(MSXML2::IXMLDOMNodePtr xoParent, const CQ_UString& coName,
                                        const CQ_UString& coText = CQ_UString()) {
        MSXML2::IXMLDOMElementPtr xoElement = m_xoEntry->createElement(_bstr_t(coName.qcuz_Get()));
        if (!coText.b_IsEmpty()) {
            xoElement->Puttext(_bstr_t(coText.qcuz_Get()));
        }
        xoParent->appendChild(xoElement);
        return xoElement;
    }

    // The fields a level of the definition lists, each as a descriptive field with its name as
    // its text.
    void v_AppendFields(MSXML2::IXMLDOMNodePtr xoParent, MSXML2::IXMLDOMNodePtr xoDefinition,
                        const char16_t* pcuzLevel) {
        // Lets the caller pass the null definition of a failed parse without a check of its own.
        if (!xoDefinition) {
            return;
        }
        CQ_UString coQuery(pcuzLevel);
        // The level u"conceptLevel" gives the query conceptLevel/field/@name, relative to the
        // definition's root element. It selects the attributes themselves, so a field without a
        // name yields nothing.
        coQuery.v_Append(u"/field/@name");
        MSXML2::IXMLDOMNodeListPtr xoNames = xoDefinition->selectNodes(_bstr_t(coQuery.qcuz_Get()));
        for (long i = 0, n = xoNames->Getlength(); i < n; ++i) {
            const _bstr_t bstrName = xoNames->Getitem(i)->Gettext();
            const CQ_UString coName(static_cast<const char16_t*>(bstrName));
            // Every field gets a group of its own: a field named Status becomes a descripGrp
            // holding one descrip whose type and text are both Status.
            MSXML2::IXMLDOMElementPtr xoGroup = xo_Append(xoParent, CQ_UString(u"descripGrp"));
            MSXML2::IXMLDOMElementPtr xoField = xo_Append(xoGroup, CQ_UString(u"descrip"), coName);
            xoField->setAttribute(_bstr_t(u"type"), _variant_t(coName.qcuz_Get()));
        }
    }

    MSXML2::IXMLDOMDocument2Ptr& rxo_Entry() { return m_xoEntry; }

private:
    MSXML2::IXMLDOMDocument2Ptr m_xoEntry;
};

// A missing attribute comes back as a variant that is not a string, which reads as empty here, so
// callers cannot tell it from an attribute that is present but empty.
CQ_UString co_AttributeText(MSXML2::IXMLDOMNodePtr xoNode, const char16_t* pcuzName) {
    MSXML2::IXMLDOMElementPtr xoElement = xoNode;
    const _variant_t varValue = xoElement->getAttribute(_bstr_t(pcuzName));
    if (varValue.vt != VT_BSTR) {
        return CQ_UString();
    }
    return CQ_UString(varValue.bstrVal, SysStringLen(varValue.bstrVal));
}

}  // namespace

void CQ_Util::sv_GetDummyEntryFromObject(const CQ_String& coDefinition, CQ_String& coEntryXml) {
    MSXML2::IXMLDOMDocument2Ptr xoDefinitionDocument = MSXML2::CreateDOMDocument();
    xoDefinitionDocument->Putasync(VARIANT_FALSE);
    MSXML2::IXMLDOMNodePtr xoDefinition;
    if (!coDefinition.b_IsEmpty() &&
        xoDefinitionDocument->loadXML(_bstr_t(coDefinition.qcuz_Get())) != VARIANT_FALSE) {
        xoDefinition = xoDefinitionDocument->GetdocumentElement();
    }

    CQ_SampleEntryBuilder coBuilder;
    MSXML2::IXMLDOMElementPtr xoEntry =
        coBuilder.rxo_Entry()->createElement(_bstr_t(CQ_Variables::sco_ConceptGrp().qcuz_Get()));
    coBuilder.rxo_Entry()->appendChild(xoEntry);
    coBuilder.xo_Append(xoEntry, CQ_Variables::sco_Concept(), CQ_UString(u"1"));
    if (xoDefinition) {
        // Only the first entry class that has a name is taken, in document order; without one the
        // entry gets no system element.
        if (MSXML2::IXMLDOMNodePtr xoClass =
                xoDefinition->selectSingleNode(_bstr_t(u"entryClasses/entryClass[@name]"))) {
            MSXML2::IXMLDOMElementPtr xoSystem = coBuilder.xo_Append(
                xoEntry, CQ_UString(u"system"), co_AttributeText(xoClass, u"name"));
            xoSystem->setAttribute(_bstr_t(u"type"), _variant_t(u"entryClass"));
        }
    }
    coBuilder.v_AppendFields(xoEntry, xoDefinition, u"conceptLevel");
    if (xoDefinition) {
        // Indexes without a name are passed over, because the name supplies both the language's
        // type and the text of its term.
        MSXML2::IXMLDOMNodeListPtr xoIndexes =
            xoDefinition->selectNodes(_bstr_t(u"indexes/index[@name]"));
        for (long i = 0, n = xoIndexes->Getlength(); i < n; ++i) {
            MSXML2::IXMLDOMNodePtr xoIndex = xoIndexes->Getitem(i);
            const CQ_UString coName = co_AttributeText(xoIndex, u"name");
            const CQ_UString coLocale = co_AttributeText(xoIndex, u"locale");
            MSXML2::IXMLDOMElementPtr xoGroup =
                coBuilder.xo_Append(xoEntry, CQ_Variables::sco_LanguageGrp());
            MSXML2::IXMLDOMElementPtr xoLanguage =
                coBuilder.xo_Append(xoGroup, CQ_Variables::sco_Language());
            xoLanguage->setAttribute(_bstr_t(u"type"), _variant_t(coName.qcuz_Get()));
            // An index without a locale gets no lang attribute instead of an empty one.
            if (!coLocale.b_IsEmpty()) {
                xoLanguage->setAttribute(_bstr_t(u"lang"), _variant_t(coLocale.qcuz_Get()));
            }
            // The fields come from the definition's shared languageLevel and termLevel lists, not
            // from the index, so each language group repeats the same ones. An index named English
            // gets the term "English term".
            coBuilder.v_AppendFields(xoGroup, xoDefinition, u"languageLevel");
            MSXML2::IXMLDOMElementPtr xoTermGroup =
                coBuilder.xo_Append(xoGroup, CQ_Variables::sco_TermGrp());
            coBuilder.xo_Append(xoTermGroup, CQ_Variables::sco_Term(), coName + u" term");
            coBuilder.v_AppendFields(xoTermGroup, xoDefinition, u"termLevel");
        }
    }
    // The text is taken from the root element, and its length is passed along so that the copy
    // does not have to search for a terminating zero.
    const _bstr_t bstrXml = xoEntry->Getxml();
    coEntryXml.v_Set(std::u16string_view(static_cast<const char16_t*>(bstrXml), bstrXml.length()));
}
