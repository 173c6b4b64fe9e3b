// Two homonym readings merge into one article: the earlier reading's identity, the head term
// once, and then the fields and other terms of each reading in reading order.

#include <lxproduct/kernel/CQ_ConceptMerge.h>
#include <lxproduct/kernel/CQ_KernelError.h>

#include <gtest/gtest.h>

namespace lxproduct {
namespace {

// The pending reading wins where only one value can stay: concept 6 and entry class 1 survive, 7
// and 3 vanish. Fields that may repeat are kept from both, so the English head term ends up with
// two pos fields under a single "bank".
TEST(ConceptMerge, ReadsAsOneArticleWithTheHeadTermOnce) {
    // Numbered by the export as the first and second reading of the head term "bank".
    const char16_t* pending =
        u"<conceptGrp><concept>6</concept><system type=\"entryClass\">1</system>"
        u"<descripGrp><descrip type=\"Definition\">(1) land along a river</descrip></descripGrp>"
        u"<languageGrp><language type=\"English\" lang=\"EN-US\"/>"
        u"<termGrp><term>bank</term><descripGrp><descrip type=\"pos\">(1) "
        u"noun</descrip></descripGrp></termGrp>"
        u"<termGrp><term>(1) riverbank</term></termGrp></languageGrp>"
        u"<languageGrp><language type=\"German\" lang=\"DE-DE\"/><termGrp><term>(1) "
        u"Ufer</term></termGrp>"
        u"</languageGrp></conceptGrp>";
    // The languages stand in another order here, with French first, so a merge that pairs them by
    // position would fail. English and German must find their partners in the pending reading, and
    // French, which has none, must go to the end.
    const char16_t* later =
        u"<conceptGrp><concept>7</concept><system type=\"entryClass\">3</system>"
        u"<descripGrp><descrip type=\"Definition\">(2) keeps money</descrip></descripGrp>"
        u"<languageGrp><language type=\"French\" lang=\"FR-FR\"/><termGrp><term>(2) "
        u"banque</term></termGrp>"
        u"</languageGrp>"
        u"<languageGrp><language type=\"English\" lang=\"EN-US\"/>"
        u"<termGrp><term>bank</term><descripGrp><descrip type=\"pos\">(2) "
        u"noun</descrip></descripGrp></termGrp>"
        u"<descripGrp><descrip type=\"Note\">(2) also a verb</descrip></descripGrp></languageGrp>"
        u"<languageGrp><language type=\"German\" lang=\"DE-DE\"/><termGrp><term>(2) "
        u"Bank</term></termGrp>"
        u"</languageGrp></conceptGrp>";

    // The later reading is passed before the pending one, yet the pending one comes first in the
    // result. Swapping the last two arguments would turn the identity and the order around. The
    // (2) note belongs to the language, not to a term, so it follows the last English term group.
    EXPECT_EQ(
        co_MergeConcepts(co_MakeMergeInfo(), later, pending),
        u"<conceptGrp><concept>6</concept><system type=\"entryClass\">1</system>"
        u"<descripGrp><descrip type=\"Definition\">(1) land along a river</descrip></descripGrp>"
        u"<descripGrp><descrip type=\"Definition\">(2) keeps money</descrip></descripGrp>"
        u"<languageGrp><language type=\"English\" lang=\"EN-US\"/>"
        u"<termGrp><term>bank</term><descripGrp><descrip type=\"pos\">(1) "
        u"noun</descrip></descripGrp>"
        u"<descripGrp><descrip type=\"pos\">(2) noun</descrip></descripGrp></termGrp>"
        u"<termGrp><term>(1) riverbank</term></termGrp>"
        u"<descripGrp><descrip type=\"Note\">(2) also a verb</descrip></descripGrp></languageGrp>"
        u"<languageGrp><language type=\"German\" lang=\"DE-DE\"/><termGrp><term>(1) "
        u"Ufer</term></termGrp>"
        u"<termGrp><term>(2) Bank</term></termGrp></languageGrp>"
        u"<languageGrp><language type=\"French\" lang=\"FR-FR\"/><termGrp><term>(2) "
        u"banque</term></termGrp>"
        u"</languageGrp></conceptGrp>");
}

TEST(ConceptMerge, RefusesWhatIsNoEntryOrMergeInformation) {
    // A minimal entry that is fit for either position, so each call below has just one bad
    // argument to be refused for.
    const char16_t* entry = u"<conceptGrp><concept>1</concept></conceptGrp>";
    // Well-formed XML with the wrong root: parsing alone does not make a text merge information.
    EXPECT_THROW(co_MergeConcepts(u"<other/>", entry, entry), CQ_KernelError);
    // The root is never closed, so the later reading fails as XML.
    EXPECT_THROW(co_MergeConcepts(co_MakeMergeInfo(), u"<conceptGrp>", entry), CQ_KernelError);
    // An empty pending reading is an error, not a merge with nothing to add.
    EXPECT_THROW(co_MergeConcepts(co_MakeMergeInfo(), entry, u""), CQ_KernelError);
    // An entry never has a document type declaration, so its entities cannot expand.
    EXPECT_THROW(co_MergeConcepts(co_MakeMergeInfo(),
                                  u"<!DOCTYPE conceptGrp [<!ENTITY e 'x'>]>"
                                  u"<conceptGrp><concept>&e;</concept></conceptGrp>",
                                  entry),
                 CQ_KernelError);
}

}  // namespace
}  // namespace lxproduct
