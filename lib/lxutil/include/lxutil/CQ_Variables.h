#pragma once

#include <basis/CQ_String.h>
#include <basis/CQ_UString.h>

// The product's XML vocabulary: the element names of the entry format, the language
// placeholders of definitions and field trees, and the XPath queries built from them. The
// queries that take data make their literals with CQ_Util::sco_XPathLiteral, so any language
// name or locale gives a valid expression.
class CQ_Variables {
public:
    // The vocabulary is part of the library; loading it is kept for callers that load it
    // before use and does nothing.
    static void sv_LoadFromResource() {}

    // Placeholders that a definition or field tree uses for the languages the host hands in.
    static CQ_UString sco_Source() { return CQ_UString(u"Source"); }
    static CQ_UString sco_Target() { return CQ_UString(u"Target"); }

    // Name of the top item of a field tree, which stands for the entry's concept level.
    static CQ_UString sco_ConceptLevel() { return CQ_UString(u"Concept level"); }

    // Names of the field tree's items that stand for no field of the termbase definition.
    static CQ_UString sco_AnyIndex() { return CQ_UString(u"Any Index"); }
    static CQ_UString sco_AnyField() { return CQ_UString(u"Any Field"); }
    static CQ_UString sco_TermItem() { return CQ_UString(u"Term"); }
    static CQ_UString sco_ConceptNumber() { return CQ_UString(u"Concept number"); }
    static CQ_UString sco_EntryClass() { return CQ_UString(u"Entry class"); }

    // Element names of the entry format (also used to create elements).
    static CQ_UString sco_ConceptGrp() { return CQ_UString(u"conceptGrp"); }
    static CQ_UString sco_Concept() { return CQ_UString(u"concept"); }
    static CQ_UString sco_LanguageGrp() { return CQ_UString(u"languageGrp"); }
    static CQ_UString sco_Language() { return CQ_UString(u"language"); }
    static CQ_UString sco_TermGrp() { return CQ_UString(u"termGrp"); }
    static CQ_UString sco_Term() { return CQ_UString(u"term"); }

    // Below an entry's root element: the system field that holds the entry-class identifier.
    static CQ_UString sco_System() { return CQ_UString(u"system[@type='entryClass']"); }

    // Below an entry's root element: the language group whose "language" element has the
    // attribute "type" equal to coLanguage and "lang" equal to coLocale. An empty locale
    // selects the group by its language alone.
    static CQ_UString sco_QueryLanguageGrp(const CQ_String& coLanguage, const CQ_String& coLocale);
    // ... and its term groups, in document order.
    static CQ_UString sco_QueryLanguageGrpTermGrp(const CQ_String& coLanguage,
                                                  const CQ_String& coLocale);
    // ... and their terms, in document order: the first is the entry's head term.
    static CQ_UString sco_QueryLanguageGrpTermGrpTerm(const CQ_String& coLanguage,
                                                      const CQ_String& coLocale);

    // The predicate that selects a "language" element by its language and locale:
    // language[@type=L and @lang=C], or language[@type=L] for an empty locale. Stylesheets made
    // from a field tree use the same form.
    static CQ_UString sco_LanguagePredicate(const CQ_String& coLanguage, const CQ_String& coLocale);
};
