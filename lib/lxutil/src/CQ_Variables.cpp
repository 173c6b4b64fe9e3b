/*
 * Builds relative XPath texts for a language group, its term groups and their terms; each longer
 * query extends the text of the shorter one, so a change to the predicate reaches all three.
 */
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>

// Language L with locale C gives language[@type=L and @lang=C], each value in the form
// sco_XPathLiteral returns. The bracket opened here is the inner one; sco_QueryLanguageGrp adds
// the outer pair.
CQ_UString CQ_Variables::sco_LanguagePredicate(const CQ_String& coLanguage,
                                               const CQ_String& coLocale) {
    CQ_UString coPredicate(u"language[@type=");
    coPredicate.v_Append(CQ_Util::sco_XPathLiteral(coLanguage.vw_Get()));
    // Without a locale the @lang test is left out, so the type alone decides.
    if (!coLocale.b_IsEmpty()) {
        coPredicate.v_Append(u" and @lang=");
        coPredicate.v_Append(CQ_Util::sco_XPathLiteral(coLocale.vw_Get()));
    }
    coPredicate.v_Append(u']');
    return coPredicate;
}

CQ_UString CQ_Variables::sco_QueryLanguageGrp(const CQ_String& coLanguage,
                                              const CQ_String& coLocale) {
    CQ_UString coQuery(u"languageGrp[");
    coQuery.v_Append(sco_LanguagePredicate(coLanguage, coLocale));
    coQuery.v_Append(u']');
    return coQuery;
}

CQ_UString CQ_Variables::sco_QueryLanguageGrpTermGrp(const CQ_String& coLanguage,
                                                     const CQ_String& coLocale) {
    CQ_UString coQuery = sco_QueryLanguageGrp(coLanguage, coLocale);
    coQuery.v_Append(u"/termGrp");
    return coQuery;
}

CQ_UString CQ_Variables::sco_QueryLanguageGrpTermGrpTerm(const CQ_String& coLanguage,
                                                         const CQ_String& coLocale) {
    CQ_UString coQuery = sco_QueryLanguageGrpTermGrp(coLanguage, coLocale);
    coQuery.v_Append(u"/term");
    return coQuery;
}
