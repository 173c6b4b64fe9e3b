#pragma once

#include <memory>
#include <optional>

#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>
#include <msxml/msxml.h>

// What the steps of an entry that need no other entry made of it (fetch, filter, entry class,
// media, cleaning, the stylesheets), for the run's own thread to finish in the entries' order
// (log lines, homonym grouping, headings, writing).
struct CQ_PreparedEntry {
    enum class et_Outcome {
        ec_PassedOver,       // nothing is written or logged for it
        ec_OmittedByFilter,  // its log line says so
        ec_Grouped,          // xoEntry goes to homonym grouping
        ec_Written,          // bstrText is its output
        ec_Failed,           // oError drops it
    };
    et_Outcome eOutcome = et_Outcome::ec_PassedOver;
    MSXML2::IXMLDOMDocument2Ptr xoEntry;
    _bstr_t bstrText;
    // The head term of its initial-letter heading, found before the text stylesheet ran; the
    // heading is written also when a later step failed.
    std::optional<CQ_UString> oHeadTerm;
    std::optional<_com_error> oError;
    // Of an entry for homonym grouping: the article it makes alone, as the run's thread would
    // write it when no other reading joins it (most groups have one reading).
    std::shared_ptr<CQ_PreparedEntry> pAlone;
    // Of a likely later reading of a group: its text as it is merged, numbered as the reading
    // nReadingNumber (0 when readings are not numbered).
    std::optional<_bstr_t> oReadingXml;
    int nReadingNumber = 0;
    // Of an entry for homonym grouping, when bHeadFound: its entry number and the head term it
    // has as the pending entry (none when it has no term in the sort language).
    bool bHeadFound = false;
    long nEntryNumber = 0;
    std::optional<CQ_UString> oGroupHead;
    // It refers to media files, which a run into a device or a pipe leaves out.
    bool bMediaLeftOut = false;

    // An error of this entry drops it when it is written; a heading found before stays.
    void v_Fail(const _com_error& error) {
        eOutcome = et_Outcome::ec_Failed;
        oError = error;
    }
};

// The objects one thread uses for the entry-local steps: its own termbase reference and its
// own stylesheet documents, since a document is used by one thread at a time.
struct CQ_EntryThreadContext {
    ILxTermbasePtr xoTermbase;
    MSXML2::IXMLDOMDocument2Ptr xoOrderXsl;
    MSXML2::IXMLDOMDocument2Ptr xoTextXsl;
    // Why the objects could not be made; every entry of the thread fails with it.
    std::optional<_com_error> oFailure;
};
