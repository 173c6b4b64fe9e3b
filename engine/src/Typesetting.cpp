// Dictionary typesetting of custom exports: initial-letter headings, homonym grouping and
// numbering, index-hit term checks, synonym filtering and synonym re-export entries.
//
// These steps are called from their places in the entry loop and the writer; until they are
// filled in, each one leaves the entry as it is, so an index-sorted custom run exports every
// hit's entry unchanged, without headings, numbers or cross-references.
#include <engine/CQ_Kernel.h>

#include "DomDocuments.h"

void CQ_Kernel::v_WriteInitial(MSXML2::IXMLDOMDocument2Ptr& xoEntry) {
    (void)xoEntry;  // to be filled in: letter headings
}

BOOL CQ_Kernel::b_MergeHomonym(MSXML2::IXMLDOMElementPtr xoEntry, const CQ_UString& coHeadTerm) {
    // To be filled in: homonym merging. Until then each entry opens a group of its own: the
    // first becomes the pending entry, every later one is a new head term.
    (void)coHeadTerm;
    if (!engine_dom::b_HasDocumentElement(m_xoPendingEntry)) {
        m_xoPendingEntry->loadXML(xoEntry->Getxml());
        g_nHomonymNumber = 1;
        return TRUE;
    }
    return FALSE;
}

void CQ_Kernel::v_NumberHomonym(CQ_UString& coEntryXml, int nNumber, const CQ_UString& coLanguage,
                                const CQ_UString& coHeadTerm) {
    // To be filled in: reading numbers.
    (void)coEntryXml;
    (void)nNumber;
    (void)coLanguage;
    (void)coHeadTerm;
}

BOOL CQ_Kernel::b_IsFirstTerm(MSXML2::IXMLDOMDocument2Ptr& xoEntry, const CQ_UString& coHitTerm) {
    // To be filled in: whether the hit is the entry's first term in the sort language.
    (void)xoEntry;
    (void)coHitTerm;
    return TRUE;
}

BOOL CQ_Kernel::b_ReExportSynonym(MSXML2::IXMLDOMDocument2Ptr& xoEntry, long nOption,
                                  const CQ_UString& coHitTerm) {
    // To be filled in: synonym re-export entries.
    (void)xoEntry;
    (void)nOption;
    (void)coHitTerm;
    return FALSE;
}

CQ_UString CQ_Kernel::sco_PrepareFilterTest(const CQ_UString& coLanguage,
                                            const CQ_UString& coHitTerm,
                                            const CQ_UString& coEntryXml, int& nCount,
                                            BOOL& bFirst) {
    // To be filled in: the hit's term group moved to the front for the filter test.
    (void)coLanguage;
    (void)coHitTerm;
    nCount = 0;
    bFirst = TRUE;
    return coEntryXml;
}

CQ_UString CQ_Kernel::sco_FilterSynonyms(const CQ_UString& coEntryXml, const CQ_UString& coLanguage,
                                         CQ_Kernel* pKernel) {
    // To be filled in: synonyms that fail the filter taken out.
    (void)coLanguage;
    (void)pKernel;
    return coEntryXml;
}
