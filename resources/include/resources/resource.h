#pragma once
// Identifiers of the module's resources. The texts live in LxExport.lxrc.

#include <mfc/types.h>

// Wizard pages
inline constexpr UINT IDS_INTRO_DESCRIPTION = 101;     // welcome page, control 105
inline constexpr UINT IDS_REEXPORT_WHOLE_ENTRY = 105;  // advanced options, list 585
inline constexpr UINT IDS_REEXPORT_XREF_OTHER_TERMS = 106;
inline constexpr UINT IDS_REEXPORT_XREF_FIRST_TERM = 107;
inline constexpr UINT IDS_CROSS_OWN_TEXT = 108;  // advanced options, list 586
inline constexpr UINT IDS_CROSS_LINK = 109;
inline constexpr UINT IDS_CROSS_TARGET_TERM = 110;
inline constexpr UINT IDS_NAME_DESCRIPTION = 123;           // name page, control 227
inline constexpr UINT IDS_TYPE_DESCRIPTION = 124;           // type-of-export page, control 309
inline constexpr UINT IDS_OUTPUT_DESCRIPTION = 125;         // export settings page, control 310
inline constexpr UINT IDS_ORDER_DESCRIPTION = 126;          // field selection page, control 312
inline constexpr UINT IDS_ORDER_EXPLANATION = 127;          // field selection page, control 313
inline constexpr UINT IDS_SPECIAL_DESCRIPTION = 128;        // custom options page, control 314
inline constexpr UINT IDS_FINISH_DESCRIPTION = 130;         // finish page, control 250
inline constexpr UINT IDS_HEADER_FOOTER_DESCRIPTION = 131;  // header and footer page, 315
inline constexpr UINT IDS_OUTPUT_EXPLANATION = 132;         // export settings page, control 311
inline constexpr UINT IDS_SYNTAX_DESCRIPTION = 139;         // advanced options page, 323
inline constexpr UINT IDS_WIZARD_TITLE = 140;
inline constexpr UINT IDS_CAPTION_FINISH = 141;
inline constexpr UINT IDS_CAPTION_NEXT = 142;
inline constexpr UINT IDS_FILTER_EXPORT_FILE = 143;
inline constexpr UINT IDS_FILTER_LOG_FILE = 561;

// Messages
inline constexpr UINT IDS_OUTPUT_EXISTS = 102;
inline constexpr UINT IDS_LOG_EXISTS = 103;
inline constexpr UINT IDS_CANCEL_QUESTION = 122;
inline constexpr UINT IDS_CANNOT_CREATE_EXPORT_FILE = 137;
inline constexpr UINT IDS_TERMBASE_EMPTY = 138;
inline constexpr UINT IDS_NO_FILTERS = 550;
inline constexpr UINT IDS_SAME_EXPORT_AND_LOG = 551;
inline constexpr UINT IDS_NO_WINDOWS = 595;  // error information of ShowWizard
// Refusals of the start of a run, and the summary of entries that errors kept out of it
inline constexpr UINT IDS_NO_SOURCE_SORT_INDEX = 600;
inline constexpr UINT IDS_NO_TARGET_SORT_INDEX = 601;
inline constexpr UINT IDS_NO_SORT_INDEX = 602;
inline constexpr UINT IDS_ORDER_XSL_UNUSABLE = 603;  // the library's reason
inline constexpr UINT IDS_TEXT_XSL_UNUSABLE = 604;   // the library's reason
inline constexpr UINT IDS_ENTRIES_DROPPED = 605;     // count, first entry, its error
inline constexpr UINT IDS_ENTRY_NOT_PARSED = 606;    // the parser's reason

// Export log
inline constexpr UINT IDS_LOG_GENERAL_INFO = 553;
inline constexpr UINT IDS_LOG_EXPORT_FILE = 554;
inline constexpr UINT IDS_LOG_LOG_FILE = 555;
inline constexpr UINT IDS_LOG_SORTED_BY = 556;
inline constexpr UINT IDS_LOG_ENTRY_NUMBER = 557;
inline constexpr UINT IDS_LOG_INDEX = 558;
inline constexpr UINT IDS_LOG_FILTER = 559;
inline constexpr UINT IDS_LOG_TITLE = 560;
inline constexpr UINT IDS_LOG_TYPE_COMPLETE = 562;
inline constexpr UINT IDS_LOG_TYPE_PARTIAL = 563;
inline constexpr UINT IDS_LOG_TYPE_CUSTOM = 564;
inline constexpr UINT IDS_LOG_EXPORT_TYPE = 565;
inline constexpr UINT IDS_LOG_TOTAL_ENTRIES = 566;
inline constexpr UINT IDS_LOG_OMITTED_BY_FILTER = 567;
inline constexpr UINT IDS_LOG_TOTAL_EXPORTED = 568;
inline constexpr UINT IDS_LOG_STARTED = 569;
inline constexpr UINT IDS_LOG_BEFORE_INITIALS = 570;
inline constexpr UINT IDS_LOG_AFTER_INITIALS = 571;
inline constexpr UINT IDS_LOG_BEFORE_SYNONYMS = 574;
inline constexpr UINT IDS_LOG_AFTER_SYNONYMS = 575;
inline constexpr UINT IDS_LOG_BEFORE_HOMONYMS = 576;
inline constexpr UINT IDS_LOG_AFTER_HOMONYMS = 577;
inline constexpr UINT IDS_LOG_BEFORE_CROSSREF = 578;
inline constexpr UINT IDS_LOG_AFTER_CROSSREF = 579;
inline constexpr UINT IDS_LOG_ENDED = 580;
inline constexpr UINT IDS_LOG_DEFINITION = 581;
inline constexpr UINT IDS_LOG_TERMBASE_NAME = 582;
inline constexpr UINT IDS_LOG_FILE_HEADER = 583;
inline constexpr UINT IDS_LOG_FILE_FOOTER = 584;
inline constexpr UINT IDS_LOG_TOTAL_INDEX_TERMS = 591;
inline constexpr UINT IDS_LOG_OMITTED_BY_ERROR = 592;  // an entry dropped by an error, why
inline constexpr UINT IDS_LOG_WRITE_FAILED = 593;      // the export file's path
inline constexpr UINT IDS_LOG_RUN_FAILED = 594;        // the error's description

// Registry script of the COM class (resource type "REGISTRY")
inline constexpr UINT IDR_LXEXPORT = 103;
// Type library resource of the module
inline constexpr UINT IDR_TYPELIB = 1;

namespace lxres {

// Installs the module's own resources as the instance handle of the resource service. Every
// program that names a resource identifier gets them installed before main (below), so string
// lookups work without further set-up; the module's start-up calls it too.
bool b_InstallModuleResources();
inline const bool g_bModuleResourcesInstalled = b_InstallModuleResources();

}  // namespace lxres
