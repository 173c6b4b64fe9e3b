#pragma once

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <basis/CQ_Forum.h>
#include <basis/CQ_UString.h>
#include <basis/CQ_WinFile.h>
#include <engine/CQ_DroppedEntries.h>
#include <engine/CQ_FilterMatch.h>
#include <engine/CQ_LxComEventProcessor.h>
#include <engine/RunGlobals.h>
#include <lxcom/com.h>
#include <lxproduct/ILxCommon.h>
#include <lxproduct/ILxConceptGroups.h>
#include <lxproduct/ILxTermbase.h>
#include <msxml/msxml.h>

class CQ_ExportData;
class CQ_TreeHandler;
class CQ_ExportWorker;
class CQ_ExportTarget;
class CQ_ExportLog;
class CQ_EntryClasses;
class CQ_EntryPool;
class CQ_OutputQueue;
struct CQ_EntryThreadContext;
struct CQ_PreparedEntry;

// The export engine: one object runs one export of one export definition against the host's
// termbase. Dialog mode (run mode 0) runs every batch of entries on a worker thread of its own
// and reports to its listeners (message 0 progress, 1 run finished, 2 cancelled run ended);
// script mode (run mode 1) runs the whole export on the calling thread and reports to the
// progress callback.
class CQ_Kernel : public CQ_Forum {
public:
    // Listener messages spoken with vv_Speak.
    enum et_Message : unsigned {
        ec_MsgProgress = 0,  // one int argument: percent done
        ec_MsgFinished = 1,
        ec_MsgClose = 2,
    };

    CQ_Kernel(ILxTermbasePtr xoTermbase, _bstr_t bstrTermbaseName, CQ_ExportData* pExportData,
              const CQ_String* pcoSourceLang, const CQ_String* pcoSourceLocale,
              const CQ_String* pcoTargetLang, const CQ_String* pcoTargetLocale,
              CQ_LxComEventProcessor* pEventProcessor);
    // Waits for the last worker thread of a dialog-mode run before anything is released.
    ~CQ_Kernel() override;

    CQ_Kernel(const CQ_Kernel&) = delete;
    CQ_Kernel& operator=(const CQ_Kernel&) = delete;

    void v_SetTreeHandler(CQ_TreeHandler* pTreeHandler) { m_pTreeHandler = pTreeHandler; }
    CQ_TreeHandler* p_GetTreeHandler() const { return m_pTreeHandler; }

    // Starts the run. FALSE only for an empty termbase (nothing opened, nothing spoken). Dialog
    // mode returns once the first worker runs; script mode after the whole run. COM errors
    // reach the caller. While the run lasts the definition's sort language is the language a
    // placeholder stands for; when it has ended the definition holds the placeholder again.
    BOOL b_StartExport(BOOL bScriptMode);

    // What of the definition made the last b_StartExport refuse the run, so that its user can
    // be led to where that is set; ec_NotRefused when the start raised for another reason or
    // did not raise.
    enum et_StartRefusal {
        ec_NotRefused,
        ec_RefusedFiles,            // the export or log file (the termbase's, one for both)
        ec_RefusedSortIndex,        // an index that names no language
        ec_RefusedOrderStylesheet,  // the field-selection stylesheet does not compile
        ec_RefusedTextStylesheet,   // the custom-format stylesheet does not compile
        ec_RefusedFilter,           // the filter needs a language the run was not given
    };
    et_StartRefusal n_GetStartRefusal() const { return m_eStartRefusal; }

    // The wizard's cancel question (string 122), asked while the worker holds at an entry
    // boundary. TRUE: no worker runs, the wizard may close; FALSE: the run goes on (No) or
    // will end with message 2 (Yes).
    BOOL b_AskCancel();

    // Waits until the last worker of a dialog-mode run has ended, its footer and log trailer
    // written; returns at once when none runs. Message 1 comes before that end, so the wizard
    // waits here before it reads the definition data again. Not from a worker.
    void v_WaitForRunEnd() { v_WaitForLastWorker(); }

    // The number of threads for the entries' own steps (fetch, filter, cleaning, media, the
    // stylesheets); 1 runs everything on the run's thread. Without it, the LXEXPORT_JOBS
    // environment variable, else the machine's cores up to four. The output is the same for
    // any number.
    void v_SetJobs(unsigned nJobs) { m_nJobs = nJobs; }

    // Entry count of the run and entries handed to the writer so far.
    int n_GetExported() const { return m_nExported; }

    // Entries that errors kept out of the export file in this run, each with its log line; an
    // entry met at several index hits counts once. 0 while there was none. Read once the run
    // has ended.
    int n_GetDropped() const { return m_coDropped.n_GetCount(); }
    // One line for the caller: how many entries were dropped, the first of them and why.
    CQ_UString co_GetDroppedSummary() const;
    // Why an error ended the run before its last entry, with what became of the export file;
    // empty when the run finished or was cancelled. Read once the run has ended.
    const CQ_UString& rco_GetRunFailure() const { return m_coRunFailure; }
    // That the log could not be written, where and why; empty while it could.
    CQ_UString co_GetLogFailure() const;
    // Everything about the ended run that its user must learn beyond its progress, a line
    // each: the run's failure, the dropped entries, the log's failure. Empty when none.
    CQ_UString co_GetRunProblems() const;
    // What became of the export file of a run that ended without an error: cancelled before
    // its last entry, after so many, or written whole. Empty while no run has ended, and after a
    // failure, whose own text tells it.
    CQ_UString co_GetRunReport() const;

    // The five predefined entity references of XML replaced by their characters, "&amp;" last.
    static void sv_UnescapeXml(const CQ_String& coInput, CQ_UString& coOutput);

    BOOL b_IsRtfMode() const;
    BOOL b_IsMarkupMode() const;

    // Thread procedure of one batch (the kernel is its parameter); always answers 0.
    static unsigned sn_ExportThread(void* pParam);

private:
    friend class CQ_ExportWorker;

    // --- the run and its batches
    void v_StartThread();
    // The counts and flags of a new run; the entry count is the termbase's.
    void v_ResetRunState();
    // Puts the run's language in the definition in the place of a sort language that is a
    // placeholder or names the source or target; the stored sort language, empty when the run
    // is not sorted by an index.
    CQ_UString co_ResolveSortLanguage();
    // A run that did not start: the log tells why and ends, the export file stays as it was.
    void v_EndUnstartedRun(const CQ_UString& coReason);
    // Raises when the run is sorted by an index whose language is empty or still a
    // placeholder once the run's languages are applied; coStoredLang is the definition's own.
    void v_RefuseUnresolvedSortIndex(const CQ_UString& coStoredLang);
    // The sort language the definition held before the run put the host's language in the
    // place of a placeholder, back in the definition once the run has ended.
    void v_RestoreStoredSortLanguage();
    // The start of the run after the sort language is settled: files, stylesheets, the first
    // batch, and the run itself on this thread or a worker.
    BOOL b_StartResolvedExport(const CQ_UString& coStoredLang);
    // Raises when the definition's filter uses the source or target language ($source,
    // $target) and the run has none: it would leave out every entry.
    void v_RefuseFilterWithoutLanguages();
    void v_FetchFirstBatch();
    CQ_UString co_GetIndexBatch(const CQ_UString& coSortIndex, const CQ_UString& coStartTerm,
                                ILxTermbasePtr xoTermbase, const _bstr_t& bstrTermbaseName);
    void v_EndRun(ILxTermbasePtr xoTermbase, CQ_LxComEventProcessor* pEventProcessor);
    void v_FinishRun(ILxTermbase* pTermbase);
    void v_AbortRun(ILxTermbase* pTermbase, const _com_error& error);
    BOOL b_ReleaseWorkerIdentity();
    void v_RegisterTermbase();
    void v_LoadStylesheets();
    BOOL b_IsIndexOrder();
    BOOL b_IsSortedCustomRun() const;
    static long sn_CidCount(MSXML2::IXMLDOMDocument2Ptr& xoIdList);
    // The number of the batch's last cid element; the batch holds at least one.
    static long sn_LastEntryNumber(MSXML2::IXMLDOMDocument2Ptr& xoIdList);
    // Ends a run whose termbase answered a batch that does not come after entry nAfter.
    [[noreturn]] static void v_RaiseBatchDoesNotAdvance(long nAfter);

    // --- worker threads
    void v_RunOnThisThread();
    // Calls the progress callback, always on the run's thread (the host's sink is
    // apartment-threaded).
    BOOL b_CallProgress(int nPercent);
    // The run is cancelled: the loop stops before the next entry and the transformation in
    // progress ends.
    void v_CancelRun();
    // An error that only says that the cancel stopped the entry's transformation: the run is
    // cut before that entry, which is neither written nor dropped.
    BOOL b_IsCancel(const _com_error& error) const;
    // Whether an entry's error ends the whole run instead of dropping that entry: the export
    // file is lost, or memory ran out, which no later entry would escape either.
    BOOL b_EndsTheRun(const _com_error& error) const;
    void v_HoldAtEntryBoundary();
    void v_WaitForLastWorker();

    // --- the entry loop (one batch)
    void v_RunBatch();
    // What the loop knows of an entry before its steps: the run's flags of this batch, the
    // entry number and, in an index-sorted custom run, the hit's term.
    struct CQ_EntryTask {
        long nEntry = 0;
        CQ_UString coHitTerm;
        // A homonym's reading by its neighbours' hit terms: its article of one reading is
        // then not made ahead, as it is almost never written.
        BOOL bLikelyReading = FALSE;
        // Its place among the consecutive hits of its term: its reading number when each of
        // them joins its group.
        int nLikelyNumber = 1;
    };
    struct CQ_BatchFlags {
        BOOL bFilterSet = FALSE;
        BOOL bSortedCustom = FALSE;
        BOOL bEncloseSynonyms = FALSE;
        BOOL bEncloseHomonyms = FALSE;
        long nReExportOption = 0;
    };
    void v_RunEntriesHere(const std::vector<CQ_EntryTask>& aoTasks, const CQ_BatchFlags& coFlags,
                          unsigned nStep);
    // The pool for the entry-local steps, started at the first batch; FALSE when no thread can
    // be started for it.
    BOOL b_HasEntryPool();
    void v_RunEntriesOnPool(const std::vector<CQ_EntryTask>& aoTasks, const CQ_BatchFlags& coFlags,
                            unsigned nStep);
    // Takes a finished entry or article, whose documents and text the pool frees with others:
    // freeing follows no order, and took a tenth of the run's thread.
    void v_FreeLater(CQ_PreparedEntry& coFinished);
    void v_FreeFinished();
    // Whether the entries' own steps run on the entry pool rather than on the run's thread;
    // starts the pool when they do.
    BOOL b_WorksOnPool();
    // --- the run's output in the entries' order
    // A step of the output that follows the entries' order, on the run's thread: given the
    // result of the article it writes, or null. FALSE when a cancel cut the export before it.
    using OutputStep = std::function<bool(CQ_PreparedEntry*)>;
    // The writer's entry-local stages of an article that the run's thread writes (the pending
    // entry of homonym grouping).
    using PrepareArticle = std::function<void(CQ_EntryThreadContext&, CQ_PreparedEntry&)>;
    // The article is prepared on the pool when the run works on one, and the run's thread goes
    // on with the next entries; it is written in its place in the order, its error dropping
    // anEntries.
    void v_QueueArticle(PrepareArticle vPrepare, std::vector<long> anEntries);
    // Does vStep once everything before it in the order is written: at once when nothing waits.
    void v_WriteInOrder(OutputStep vStep);
    // Writes what is done at the head of the output queue, waiting while it is full; with
    // bAll, waits until everything queued is written.
    void v_WriteQueuedOutput(BOOL bAll);
    // Writes an article's heading and text, or drops anEntries with its error. FALSE when the
    // cancel cut the export before it: the pending entry is given up, and nothing after it is
    // written.
    BOOL b_WriteArticle(CQ_PreparedEntry& coPrepared, const std::vector<long>& anEntries);
    CQ_OutputQueue& rco_GetOutputQueue();
    // The run's thread has waited for the pool for an interval: it asks the progress callback
    // again, or, once the run is cancelled, stops the transformation it waits for.
    void v_OnLongWait();
    // The entry-local steps of one entry, on any thread; errors end up in coPrepared.
    void v_PrepareEntry(CQ_EntryThreadContext& coContext, const CQ_EntryTask& coTask,
                        const CQ_BatchFlags& coFlags, CQ_PreparedEntry& coPrepared);
    // The filter test of a fetched entry: FALSE when the entry goes no further, omitted by the
    // filter (so told in coPrepared) or met at a hit that is not its first. In an index-sorted
    // custom run bstrEntry may lose synonyms of the hit's language.
    BOOL b_PassFilter(const CQ_EntryTask& coTask, const CQ_BatchFlags& coFlags, _bstr_t& bstrEntry,
                      CQ_PreparedEntry& coPrepared);
    // The fetched entry parsed, with its entry class named, its media exported and the
    // attributes that are not for the export file removed.
    MSXML2::IXMLDOMDocument2Ptr xo_CleanEntry(const _bstr_t& bstrEntry,
                                              CQ_PreparedEntry& coPrepared);
    // The steps of an index-sorted custom run before the output: the synonym re-export (which
    // may skip the field selection) or the first-term test, and the hand-over of an entry that
    // homonym grouping takes. FALSE when the entry is done here.
    BOOL b_TypesetSortedEntry(CQ_EntryThreadContext& coContext, const CQ_EntryTask& coTask,
                              const CQ_BatchFlags& coFlags, MSXML2::IXMLDOMDocument2Ptr& xoEntry,
                              BOOL& bSkipOrder, CQ_PreparedEntry& coPrepared);
    // The steps that follow the entries' order, on the run's thread.
    void v_FinishEntry(const CQ_EntryTask& coTask, CQ_PreparedEntry& coPrepared);
    // What an entry that homonym grouping does not take writes: its log line, or its heading
    // and text, or its error dropping it.
    void v_WriteEntryResult(long nEntry, const CQ_PreparedEntry& coPrepared);
    // The objects of an entry pool's thread, made on that thread.
    std::unique_ptr<CQ_EntryThreadContext> p_MakeThreadContext();
    // The threads of the run: the setting, else LXEXPORT_JOBS, else the machine's cores up to
    // four.
    unsigned n_GetJobs();
    // Ends the pool's threads once the run no longer needs them.
    void v_StopEntryPool() noexcept;
    void v_ReportProgress(unsigned nStep);
    // An entry that an error kept out of the export file: its log line, with the error's text,
    // and the run's count.
    void v_DropEntry(long nEntry, const _com_error& error);
    static long sn_ReadEntryNumber(const _bstr_t& bstrText);

    // --- the export file writer
    void v_OpenExportFile();
    void v_WriteText(const CQ_String& coText);
    void v_WriteText(std::u16string_view svText);
    void v_WriteBytes(const void* pData, std::size_t nBytes);
    // The pending entry's article made from its XML and written in its place in the order
    // (see v_QueueArticle); an error drops every entry that went into it.
    void v_WriteEntry(BOOL bSkipOrder, const _bstr_t& bstrEntryXml);
    // The writer's entry-local stages on an entry document that holds exactly the parse of the
    // entry's XML; pbstrEntryXml is that XML when the caller has it, otherwise it is made from
    // the document when a stage needs it. Raises the entry's error; a head term found before it
    // stays in coPrepared.
    void v_PrepareOutput(CQ_EntryThreadContext& coContext, BOOL bSkipOrder,
                         MSXML2::IXMLDOMDocument2Ptr xoEntry, const _bstr_t* pbstrEntryXml,
                         CQ_PreparedEntry& coPrepared);
    // The heading and the text of a prepared entry into the export file, or its error raised
    // after the heading.
    void v_WriteOutput(const CQ_PreparedEntry& coPrepared);
    void v_WriteFrameEnd();
    BOOL b_WritesRtfText() const;
    BOOL b_IsOrderXslLoaded() const;
    BOOL b_IsTextXslLoaded() const;
    // Whether a stylesheet makes an article's text, so the text of its entry is never written.
    BOOL b_StylesheetMakesArticle() const;
    CQ_UString co_GetExportFileError() const;
    [[noreturn]] void v_RaiseExportFileError(HRESULT hr);
    // Refuses, before anything is written, an export or log file that is the termbase's own
    // file, and one file named as both.
    void v_RefuseUnsafeFiles();
    // Puts the finished export file in place; raises when it cannot be.
    void v_CommitExportFile();
    // A failed run: its export file is removed, the previous one stays, and the log says so.
    void v_DiscardExportFile();
    CQ_UString co_GetExportFileLeft() const;
    // Raises the error of a failed run, telling also what became of the export file.
    [[noreturn]] void v_RaiseFailedRun(const _com_error& error);

    // --- the log: the run's own lines; the file and its failure are m_pLog's
    void v_OpenLog();
    // The run's settings: the definition, the files, the order, the filter and the export type.
    void v_WriteLogHeader();
    void v_WriteLogSortOrder();
    void v_WriteLogExportType();
    // The enclosing texts and the header and footer of a custom-format run.
    void v_WriteLogCustomSettings();
    void v_WriteLogTrailer(ILxTermbase* pTermbase);
    // Script mode: a finished run whose log could not be written raises that failure.
    void v_RaiseIfLogFailed();

    // The reason of an error that ended the run, and what became of the export file.
    CQ_UString co_DescribeFailedRun(const _com_error& error) const;

    // --- media
    // The entry with its media files written into the media folder; unchanged, and noted in
    // coPrepared, when the export file is a device or a pipe, which has no folder for them.
    _bstr_t v_ExportMultimedia(const _bstr_t& bstrEntryXml, CQ_PreparedEntry& coPrepared);
    // The log's one line for the media that such a run leaves out, at the first entry with any.
    void v_NoteMediaLeftOut(bool bMediaLeftOut);
    void v_RemoveMultimediaAttributes(MSXML2::IXMLDOMDocument2Ptr& xoEntry);
    CQ_UString co_GetMediaFolder() const;

    // --- entry cleaning
    // The entry parsed, with its entry class's name in place of the identifier.
    MSXML2::IXMLDOMDocument2Ptr xo_ResolveEntryClass(const _bstr_t& bstrEntryXml,
                                                     const CQ_EntryClasses& coEntryClasses);
    void v_RemoveInternalAttributes(MSXML2::IXMLDOMDocument2Ptr& xoEntry);

    // --- typesetting of index-sorted custom runs: headings, homonyms, synonyms, cross-references
    // The head term an initial-letter heading follows (an entry-local step), and the heading
    // written when its letter differs from the last one (in the entries' order).
    std::optional<CQ_UString> o_FindInitialHeadTerm(MSXML2::IXMLDOMDocument2Ptr& xoEntry);
    void v_WriteInitialOf(CQ_UString coHeadTerm);
    BOOL b_MergeHomonym(MSXML2::IXMLDOMElementPtr xoEntry, const CQ_UString& coHeadTerm,
                        const CQ_PreparedEntry& coPrepared);
    // The text a likely later reading is merged with, made where its number is likely known.
    void v_PrepareReading(const MSXML2::IXMLDOMDocument2Ptr& xoEntry, const CQ_EntryTask& coTask,
                          CQ_PreparedEntry& coPrepared);
    // The head term an entry has as the pending entry: its first term in the sort language.
    std::optional<CQ_UString> o_GroupHeadOf(const MSXML2::IXMLDOMElementPtr& xoEntry);
    // Notes the head term the pool found for the entry that becomes the pending entry.
    void v_NotePendingHead(const CQ_PreparedEntry& coPrepared);
    // Numbers the reading's fields and terms in its own document.
    void v_NumberHomonym(const MSXML2::IXMLDOMNodePtr& xoEntry, int nNumber,
                         const CQ_UString& coLanguage, const CQ_UString& coHeadTerm);
    // Marks the batch's entries whose hit term is their neighbour's, in the run's order.
    void v_MarkLikelyReadings(std::vector<CQ_EntryTask>& aoTasks);
    // Writes the pending entry, if there is one. An error drops it, and the log names every
    // entry that went into it. FALSE when the cancel cut the run before it: it is given up,
    // unwritten, and so is every later entry.
    BOOL b_WritePendingEntry();
    // The entry opens a new group as the pending entry; with its prepared entry, the pool's
    // document of it as the pending entry loads it (see v_PrepareAlone) and its entry number are
    // taken from there where the pool found them.
    void v_BeginPendingEntry(const MSXML2::IXMLDOMElementPtr& xoEntry,
                             const CQ_PreparedEntry* pPrepared = nullptr);
    // Gives up the pending entry unwritten.
    void v_GiveUpPendingEntry();
    // The article an entry makes as a group of one reading, on the given thread's objects.
    void v_PrepareAlone(CQ_EntryThreadContext& coContext,
                        const MSXML2::IXMLDOMDocument2Ptr& xoEntry, CQ_PreparedEntry& coPrepared);
    // The entry number in an entry's concept field; 0 when it has none.
    static long sn_EntryNumberOf(const MSXML2::IXMLDOMNodePtr& xoEntry);
    BOOL b_IsFirstTerm(MSXML2::IXMLDOMDocument2Ptr& xoEntry, const CQ_UString& coHitTerm);
    BOOL b_ReExportSynonym(MSXML2::IXMLDOMDocument2Ptr& xoEntry, long nOption,
                           const CQ_UString& coHitTerm);
    static CQ_UString sco_PrepareFilterTest(const CQ_UString& coLanguage,
                                            const CQ_UString& coHitTerm,
                                            const CQ_UString& coEntryXml, int& nCount,
                                            BOOL& bFirst);
    static CQ_UString sco_FilterSynonyms(const CQ_UString& coEntryXml, const CQ_UString& coLanguage,
                                         CQ_Kernel* pKernel);

    // Members, in the order the engine's data model gives them.
    int m_nExported = 0;
    MSXML2::IXMLDOMDocument2Ptr m_xoPendingEntry;
    MSXML2::IXMLDOMDocument2Ptr m_xoIdList;
    CQ_UString m_coSourceLang;
    CQ_UString m_coSourceLocale;
    CQ_UString m_coTargetLang;
    CQ_UString m_coTargetLocale;
    CQ_FilterMatch m_coFilterMatch;
    ILxTermbasePtr m_xoTermbase;
    _bstr_t m_bstrTermbaseName;
    DWORD m_nTermbaseCookie = 0;
    lxcom::ComPtr<IGlobalInterfaceTable> m_xoGlobalInterfaceTable;
    CQ_ExportData* m_pExportData;
    MSXML2::IXMLDOMDocument2Ptr m_xoOrderXsl;
    MSXML2::IXMLDOMDocument2Ptr m_xoTextXsl;
    MSXML2::IXMLDOMDocument2Ptr m_xoHitList;
    CQ_WinFile m_coExportFile;
    CQ_WinFile m_coLogFile;
    CQ_UString m_coLastTerm;
    CQ_UString m_coSortLang;
    CQ_UString m_coSortLocale;
    CQ_UString m_coExtension;
    int m_nCount = 0;
    int m_nTotal = 0;
    int m_nProcessed = 0;
    long m_nLastConceptId = 0;
    char32_t m_uLastInitial = 0;  // a code point: a letter outside the basic plane is two units
    CQ_TreeHandler* m_pTreeHandler = nullptr;
    LXC::ILxCommonPtr m_xoKernel;
    BOOL m_bScriptMode = FALSE;
    std::time_t m_dtStart = 0;
    CQ_LxComEventProcessor* m_pEventProcessor;

    // Run state beyond the data model.
    CQ_RunGlobals m_coRun;    // cancel flag, current worker, homonym number of this run
    int m_nLastPercent = 0;   // what the last progress call said
    BOOL m_bXmlFrame = TRUE;  // the definition has no text stylesheet
    BOOL m_bOrderXslLoaded = FALSE;
    BOOL m_bTextXslLoaded = FALSE;
    BOOL m_bExportFileOpened = FALSE;
    BOOL m_bExportFileFailed = FALSE;  // a write failed: the run ends with an error
    BOOL m_bNextBatchHere = FALSE;     // script mode: v_EndRun queued the next batch
    BOOL m_bRunEnded = FALSE;          // the end of the run has been written
    BOOL m_bCutOff = FALSE;            // a cancel ended it before its last entry
    // The definition's sort language and locale as stored, while the run resolves them.
    BOOL m_bSortLangResolved = FALSE;
    CQ_UString m_coStoredSortLang;
    CQ_UString m_coStoredSortLocale;
    BOOL m_bFinishedSpoken = FALSE;  // message 1 has gone out
    // The entry numbers of the readings merged into the pending entry, its own first.
    std::vector<long> m_anPendingEntries;
    // The pending entry's group as the kernel object merges it, reading by reading, from its
    // second reading on; m_xoPendingEntry then stays the group's first reading. Empty with a
    // kernel object that only merges texts.
    LXC::ILxConceptGroupPtr m_xoPendingGroup;
    // The head term found on the pool for the entry last handed on as the pending entry; it is
    // the pending entry's while that entry is the pending entry's only one.
    struct CQ_KnownHead {
        long nEntry = 0;
        std::optional<CQ_UString> oHead;
    };
    std::optional<CQ_KnownHead> m_oPendingHead;
    // While a group is open: its head term and the merge information it was begun with.
    CQ_UString m_coPendingGroupHead;
    _bstr_t m_bstrPendingMergeInfo;
    // The last hit term of the batch before, for its next batch's first entry.
    std::optional<CQ_UString> m_oLastHitTerm;
    int m_nLastHitRun = 0;  // how many consecutive hits of that term ended it
    // The pending entry's article made on the pool while the group has its first reading only.
    std::shared_ptr<CQ_PreparedEntry> m_pPendingAlone;
    HRESULT m_hrExportFile = S_OK;  // why the export file could not be opened or written
    int m_nExportFileErrno = 0;     // the system's reason of a failed write, 0 before one
    et_StartRefusal m_eStartRefusal = ec_NotRefused;
    CQ_DroppedEntries m_coDropped;                     // entries dropped by errors
    std::unique_ptr<CQ_ExportTarget> m_pExportTarget;  // its temporary file and rename
    std::unique_ptr<CQ_EntryClasses> m_pEntryClasses;  // read at the run's first batch
    // Threads for the entry-local steps; 1 runs every step on the run's thread.
    unsigned m_nJobs = 0;         // 0 until the run starts: the setting or the machine's cores
    CQ_UString m_coOrderXslText;  // the stylesheets as loaded, for the pool's own copies
    CQ_UString m_coTextXslText;
    // The run's thread's termbase and stylesheets for the entry-local steps.
    std::unique_ptr<CQ_EntryThreadContext> m_pRunContext;
    std::unique_ptr<CQ_ExportLog> m_pLog;  // writes m_coLogFile, keeps why it failed
    CQ_UString m_coRunFailure;             // why an error ended the run, for the caller
    BOOL m_bIndexTermsCounted = FALSE;     // m_nTotal holds the sort index's term count
    BOOL m_bMediaLeftOut = FALSE;          // the export file is a device or a pipe: no media folder
    BOOL m_bMediaNoteWritten = FALSE;

    // Worker threads of a dialog-mode run: the current one and the one it replaced, which is
    // joined by its successor (a worker cannot join itself).
    std::mutex m_mtxWorkers;
    std::shared_ptr<CQ_ExportWorker> m_pCurrentWorker;
    std::shared_ptr<CQ_ExportWorker> m_pPreviousWorker;

    // The cancel question holds the worker at the next entry boundary.
    std::mutex m_mtxHold;
    std::condition_variable m_cvHold;
    bool m_bHold = false;

    // Finished entries and articles for the pool to free (v_FreeLater).
    std::vector<CQ_PreparedEntry> m_aoFinished;
    // What waits to be written in the entries' order; made at its first use.
    std::unique_ptr<CQ_OutputQueue> m_pOutputQueue;
    // Last, so that its threads end before anything they use goes away.
    std::unique_ptr<CQ_EntryPool> m_pEntryPool;
    BOOL m_bNoEntryPool = FALSE;  // the pool could not start a thread: entries run here
};
