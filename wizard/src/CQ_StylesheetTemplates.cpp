/*
 * Rewrites named templates of an XSLT stylesheet so that they write the enclosing texts and cross
 * references the user chose. A template is found by name, emptied and refilled with xsl:value-of
 * elements, whose expressions come from sco_TextExpression for typed texts. The patch functions
 * change the caller's document in place, while sbstr_UpdateCrossReferenceTemplate takes and
 * returns text. Queries use the xsl prefix, so a document passed in must have it declared for
 * selection, as sxo_LoadStylesheet does.
 */
#include <wizard/CQ_StylesheetTemplates.h>

#include <lxutil/CQ_Util.h>

namespace {

constexpr const char16_t* scuz_XsltNamespace = u"http://www.w3.org/1999/XSL/Transform";

// The query is relative to the given node and so looks only at its direct children; pass the
// stylesheet element, not the document. The result is a null pointer when no template has the
// name, and the callers use it unchecked, so the named templates are a precondition.
MSXML2::IXMLDOMNodePtr xo_Template(MSXML2::IXMLDOMNodePtr xoStylesheet, const char16_t* pcuzName) {
    CQ_UString coQuery(u"xsl:template[@name=");
    coQuery.v_Append(CQ_Util::sco_XPathLiteral(pcuzName));
    coQuery.v_Append(u']');
    return xoStylesheet->selectSingleNode(_bstr_t(coQuery.qcuz_Get()));
}

// Removes the template's elements; text and comments stay.
void v_EmptyTemplate(MSXML2::IXMLDOMNodePtr xoTemplate) {
    // The list is queried again after each removal and its first element taken, so no index can
    // run past a shrinking list. With three elements the lengths seen are 3, 2, 1 and 0.
    for (MSXML2::IXMLDOMNodeListPtr xoElements = xoTemplate->selectNodes(_bstr_t(u"*"));
         xoElements->Getlength() > 0; xoElements = xoTemplate->selectNodes(_bstr_t(u"*"))) {
        xoTemplate->removeChild(xoElements->Getitem(0));
    }
}

enum class et_Output { ec_AsText, ec_AsTyped };

// Appends <xsl:value-of select="expression"/> as the template's last child. A value written
// as typed (the user's enclosing texts, the xref tags) keeps its markup; any other value, a
// term above all, is written as text, escaped where the output is markup.
void v_AddValue(MSXML2::IXMLDOMNodePtr xoTemplate, const CQ_String& coExpression,
                et_Output eOutput = et_Output::ec_AsText) {
    // createNode is used because it takes a namespace. An element made by createElement would have
    // none, and the XSLT processor would copy it to the output instead of running it.
    MSXML2::IXMLDOMElementPtr xoValue = xoTemplate->GetownerDocument()->createNode(
        _variant_t(static_cast<LONG>(MSXML2::NODE_ELEMENT)), _bstr_t(u"xsl:value-of"),
        _bstr_t(scuz_XsltNamespace));
    xoValue->setAttribute(_bstr_t(u"select"), _variant_t(coExpression.qcuz_Get()));
    if (eOutput == et_Output::ec_AsTyped) {
        xoValue->setAttribute(_bstr_t(u"disable-output-escaping"), _variant_t(u"yes"));
    }
    // Values are written in the order of the calls, since each one goes behind those already
    // there.
    xoTemplate->appendChild(xoValue);
}

// Replaces the contents of a begin and an end template with one text each. The loop holds pointers
// to the two expressions, which is why they are named locals that outlive it.
void v_FillPair(MSXML2::IXMLDOMNodePtr xoStylesheet, const char16_t* pcuzBegin,
                const char16_t* pcuzEnd, const CQ_UString& coBefore, const CQ_UString& coAfter) {
    const CQ_UString coBeforeExpression = CQ_StylesheetTemplates::sco_TextExpression(coBefore);
    const CQ_UString coAfterExpression = CQ_StylesheetTemplates::sco_TextExpression(coAfter);
    for (const auto& [pcuzName, pcoExpression] :
         {std::pair{pcuzBegin, &coBeforeExpression}, std::pair{pcuzEnd, &coAfterExpression}}) {
        MSXML2::IXMLDOMNodePtr xoTemplate = xo_Template(xoStylesheet, pcuzName);
        v_EmptyTemplate(xoTemplate);
        v_AddValue(xoTemplate, *pcoExpression);
    }
}

}  // namespace

MSXML2::IXMLDOMDocument2Ptr CQ_StylesheetTemplates::sxo_LoadStylesheet(
    const CQ_String& coStylesheet) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    // Parsing must be complete on return, because callers ask for the document element straight
    // away.
    xoDocument->Putasync(VARIANT_FALSE);
    CQ_UString coNamespaces(u"xmlns:xsl='");
    coNamespaces.v_Append(scuz_XsltNamespace);
    coNamespaces.v_Append(u'\'');
    // Without this declaration MSXML rejects the xsl prefix in the queries of xo_Template.
    xoDocument->setProperty(_bstr_t(u"SelectionNamespaces"), _variant_t(coNamespaces.qcuz_Get()));
    // A stylesheet may declare entities of its own in an internal subset.
    xoDocument->setProperty(_bstr_t(u"ProhibitDTD"), _variant_t(false));
    xoDocument->loadXML(_bstr_t(coStylesheet.qcuz_Get()));
    return xoDocument;
}

// Turns typed text into an XPath expression that yields that text. For ab it is string( with the
// quoted literal of ab and a closing bracket; the bare ab in a select attribute would mean child
// elements of that name.
CQ_UString CQ_StylesheetTemplates::sco_TextExpression(const CQ_String& coText) {
    CQ_UString coExpression(u"string(");
    coExpression.v_Append(CQ_Util::sco_XPathLiteral(coText.vw_Get()));
    coExpression.v_Append(u')');
    // The codes never form or remove a quote, so the literal stays a literal.
    CQ_Util::sv_AnalyzeString(coExpression);
    return coExpression;
}

// Adds the text() value behind whatever the template already holds and does not empty it first.
// Each call adds another one, so it must run once on a freshly made stylesheet, or the reference's
// text is written twice.
_bstr_t CQ_StylesheetTemplates::sbstr_UpdateCrossReferenceTemplate(const _bstr_t& bstrStylesheet) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = sxo_LoadStylesheet(
        CQ_UString(static_cast<const char16_t*>(bstrStylesheet), bstrStylesheet.length()));
    MSXML2::IXMLDOMNodePtr xoStylesheet = xoDocument->GetdocumentElement();
    v_AddValue(xo_Template(xoStylesheet, u"EncloseCrossReference"), CQ_UString(u"text()"));
    // Serializes the root element only, so an XML declaration in front of it is not part of the
    // result.
    return xoStylesheet->Getxml();
}

void CQ_StylesheetTemplates::sv_PatchSynonymTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                                      const CQ_UString& coBefore,
                                                      const CQ_UString& coAfter) {
    v_FillPair(xoStylesheet, u"BeginSynonym", u"EndSynonym", coBefore, coAfter);
}

void CQ_StylesheetTemplates::sv_PatchNumberTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                                     const CQ_UString& coBefore,
                                                     const CQ_UString& coAfter) {
    v_FillPair(xoStylesheet, u"BeginNumbers", u"EndNumbers", coBefore, coAfter);
}

// Example with the enclosing texts [ and ], the target en:cat and the text cat: option 1 gives
// [<xref Tlink="en:cat">cat</xref>], option 0 gives [cat]. Option 2 with the index added and /
// behind it gives [en/cat], without the index [cat].
void CQ_StylesheetTemplates::sv_PatchCrossReferenceTemplate(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                                            const CQ_ExportData& coData) {
    const CQ_UString coBefore = sco_TextExpression(coData.co_GetBeforeEncloseCrossRef());
    const CQ_UString coAfter = sco_TextExpression(coData.co_GetAfterEncloseCrossRef());
    const CQ_UString coAfterIndex = sco_TextExpression(coData.co_GetAfterXrefIndex());

    MSXML2::IXMLDOMNodePtr xoTemplate = xo_Template(xoStylesheet, u"EncloseCrossReference");
    // This also removes a text() value added by sbstr_UpdateCrossReferenceTemplate, so the
    // reference's text is not written twice.
    v_EmptyTemplate(xoTemplate);
    auto vText = [&](const char16_t* pcuzExpression) {
        v_AddValue(xoTemplate, CQ_UString(pcuzExpression));
    };
    auto vTyped = [&](const CQ_String& coExpression) {
        v_AddValue(xoTemplate, coExpression, et_Output::ec_AsTyped);
    };
    // Without enclosing, the template still writes the reference's own text; left empty, it would
    // drop the reference from the output.
    if (!coData.b_GetEncloseCrossRef()) {
        vText(u"text()");
        return;
    }
    vTyped(coBefore);
    switch (coData.i_GetCrossOption()) {
        case 0:
            vText(u"text()");
            break;
        case 1:
            // The tag is markup; the link target within it is text, as the term is.
            vTyped(CQ_UString(u"string('<xref Tlink=\"')"));
            vText(u"@Tlink");
            vTyped(CQ_UString(u"string('\">')"));
            vText(u"text()");
            vTyped(CQ_UString(u"string('</xref>')"));
            break;
        case 2:
            // Both functions split at the first colon: a:b:c gives a and b:c. A target without a
            // colon gives an empty string for either part.
            if (coData.b_GetAddXrefIndex()) {
                vText(u"substring-before(@Tlink, ':')");
                vTyped(coAfterIndex);
            }
            vText(u"substring-after(@Tlink, ':')");
            break;
        // An unknown option writes the two enclosing texts with nothing between them.
        default:
            break;
    }
    vTyped(coAfter);
}
