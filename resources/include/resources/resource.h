#pragma once
// Identifiers of the module's resources and of the controls of its dialogs. The resources
// live in LxExport.lxrc and in the language modules (LxExportENU.lxrc).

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
// A header or footer file that cannot be loaded
inline constexpr UINT IDS_TEXT_FILE_UNREADABLE = 607;  // the reason, which names the file
// A termbase whose next batch does not come after the one before
inline constexpr UINT IDS_BATCH_DOES_NOT_ADVANCE = 608;  // the entry number asked after
// Why a header or footer file is refused, each naming the file (the reason of 607)
inline constexpr UINT IDS_TEXT_FILE_NOT_REGULAR = 630;
inline constexpr UINT IDS_TEXT_FILE_TOO_LARGE = 631;     // the limit in MB
inline constexpr UINT IDS_TEXT_FILE_NOT_XML_TEXT = 632;  // the character and its line
// Export and log files the settings page refuses: the name (and the system's reason)
inline constexpr UINT IDS_EXPORT_FILE_IS_FOLDER = 633;
inline constexpr UINT IDS_LOG_FILE_IS_FOLDER = 634;
inline constexpr UINT IDS_CANNOT_CREATE_NAMED_EXPORT_FILE = 635;
inline constexpr UINT IDS_CANNOT_CREATE_NAMED_LOG_FILE = 636;
// What became of the export file of a wizard closed without Finish
inline constexpr UINT IDS_RUN_CANCELLED = 640;  // entries exported, the export file's path
inline constexpr UINT IDS_RUN_WRITTEN = 641;    // entries exported, the export file's path
// What the Help button tells of page n: IDS_HELP_FIRST + n
inline constexpr UINT IDS_HELP_FIRST = 650;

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
// A failed run's export file, the log's own failure, and files that are the termbase's
inline constexpr UINT IDS_EXPORT_FILE_KEPT = 620;         // the path: the previous file stays
inline constexpr UINT IDS_EXPORT_FILE_NOT_CREATED = 621;  // the path: there was none before
inline constexpr UINT IDS_LOG_NOT_WRITTEN = 622;          // "path: reason" of the log
inline constexpr UINT IDS_EXPORT_IS_TERMBASE = 623;       // the export file's path
inline constexpr UINT IDS_LOG_IS_TERMBASE = 624;          // the log file's path
// A filter that needs a language the run was not given (the filter's name), and the log's
// failure when the export file was not written either
inline constexpr UINT IDS_FILTER_NEEDS_SOURCE = 680;
inline constexpr UINT IDS_FILTER_NEEDS_TARGET = 681;
inline constexpr UINT IDS_LOG_ALSO_NOT_WRITTEN = 682;  // "path: reason" of the log
inline constexpr UINT IDS_MEDIA_LEFT_OUT = 683;        // the export file's path

// Dialog templates
inline constexpr UINT IDD_WIZARD = 106;
inline constexpr UINT IDD_WIZARD_INTRO = 1126;
inline constexpr UINT IDD_DEFINITION_NAME = 1112;
inline constexpr UINT IDD_EXPORT_SETTINGS = 1119;
inline constexpr UINT IDD_EXPORT_TYPE = 1214;
inline constexpr UINT IDD_FIELD_SELECTION = 1114;
inline constexpr UINT IDD_CUSTOM_OPTIONS = 1113;
inline constexpr UINT IDD_HEADER_FOOTER = 1221;
inline constexpr UINT IDD_ADVANCED_OPTIONS = 1226;
inline constexpr UINT IDD_PROCESS = 1118;
inline constexpr UINT IDD_WIZARD_FINISH = 1121;
inline constexpr UINT IDD_PREVIEW = 1266;

// Pictures: the wizard picture (type "BITMAP") and the progress animation (type "AVI", an
// animated GIF)
inline constexpr UINT IDB_WIZARD = 111;
inline constexpr UINT IDR_PROGRESS_ANIMATION = 112;

// Wizard (106)
inline constexpr int IDC_WIZARD_NEXT = 100;
inline constexpr int IDC_WIZARD_BACK = 101;
inline constexpr int IDC_WIZARD_CANCEL = 103;
inline constexpr int IDC_WIZARD_HELP = 106;
inline constexpr int IDC_WIZARD_PAGE_AREA = 1000;  // the pages fill its rectangle
// The wizard picture on the welcome, name and finish pages
inline constexpr int IDC_WIZARD_PICTURE = 209;

// Welcome page (1126)
inline constexpr int IDC_INTRO_TITLE = 107;
inline constexpr int IDC_INTRO_DESCRIPTION = 105;
inline constexpr int IDC_INTRO_SAVE_DEFINITION = 326;
inline constexpr int IDC_INTRO_PROCESS = 327;

// Definition name page (1112)
inline constexpr int IDC_NAME_TITLE = 420;
inline constexpr int IDC_NAME_DESCRIPTION = 227;
inline constexpr int IDC_NAME_EDIT = 1004;
inline constexpr int IDC_NAME_DESCRIPTION_EDIT = 418;

// Export settings page (1119)
inline constexpr int IDC_OUTPUT_TITLE = 242;
inline constexpr int IDC_OUTPUT_DESCRIPTION = 310;
inline constexpr int IDC_OUTPUT_EXPLANATION = 311;
inline constexpr int IDC_OUTPUT_FILE = 231;
inline constexpr int IDC_OUTPUT_SAVE_AS = 232;
inline constexpr int IDC_OUTPUT_LOG_FILE = 551;
inline constexpr int IDC_OUTPUT_LOG_SAVE_AS = 552;
inline constexpr int IDC_OUTPUT_APPLY_FILTER = 217;
inline constexpr int IDC_OUTPUT_FILTER_LIST = 218;
inline constexpr int IDC_OUTPUT_SORT_BY_ENTRY_NUMBER = 328;
inline constexpr int IDC_OUTPUT_SORT_BY_INDEX = 324;
inline constexpr int IDC_OUTPUT_INDEX_LIST = 272;

// Type-of-export page (1214): the radio buttons' ids are the export type codes
inline constexpr int IDC_TYPE_TITLE = 214;
inline constexpr int IDC_TYPE_DESCRIPTION = 309;
inline constexpr int IDC_TYPE_COMPLETE = 288;
inline constexpr int IDC_TYPE_PARTIAL = 289;
inline constexpr int IDC_TYPE_CUSTOM = 290;
inline constexpr int IDC_TYPE_CUSTOM_MARKUP = 291;

// Field selection page (1114)
inline constexpr int IDC_ORDER_TITLE = 161;
inline constexpr int IDC_ORDER_DESCRIPTION = 312;
inline constexpr int IDC_ORDER_EXPLANATION = 313;
inline constexpr int IDC_ORDER_TREE = 162;

// Custom general options page (1113)
inline constexpr int IDC_SPECIAL_TITLE = 167;
inline constexpr int IDC_SPECIAL_DESCRIPTION = 314;
inline constexpr int IDC_SPECIAL_TREE = 168;
inline constexpr int IDC_SPECIAL_BEFORE_STRUCTURE = 170;
inline constexpr int IDC_SPECIAL_AFTER_STRUCTURE = 171;
inline constexpr int IDC_SPECIAL_BEFORE_NAME = 172;
inline constexpr int IDC_SPECIAL_AFTER_NAME = 173;
inline constexpr int IDC_SPECIAL_BEFORE_CONTENTS = 174;
inline constexpr int IDC_SPECIAL_AFTER_CONTENTS = 175;
inline constexpr int IDC_SPECIAL_EXPORT_FIELD_LABEL = 177;
inline constexpr int IDC_SPECIAL_EXPORT_FIELD_CONTENTS = 178;
inline constexpr int IDC_SPECIAL_PREVIEW = 322;

// Header and footer page (1221)
inline constexpr int IDC_ENCLOSE_TITLE = 268;
inline constexpr int IDC_ENCLOSE_DESCRIPTION = 315;
inline constexpr int IDC_ENCLOSE_HEADER = 303;
inline constexpr int IDC_ENCLOSE_FOOTER = 304;
inline constexpr int IDC_ENCLOSE_BROWSE_HEADER = 320;
inline constexpr int IDC_ENCLOSE_BROWSE_FOOTER = 321;

// Advanced options page (1226)
inline constexpr int IDC_SYNTAX_TITLE = 268;
inline constexpr int IDC_SYNTAX_DESCRIPTION = 323;
inline constexpr int IDC_SYNTAX_INITIAL = 241;
inline constexpr int IDC_SYNTAX_BEFORE_INITIAL = 244;
inline constexpr int IDC_SYNTAX_AFTER_INITIAL = 245;
inline constexpr int IDC_SYNTAX_SYNONYMS = 273;
inline constexpr int IDC_SYNTAX_BEFORE_SYNONYMS = 248;
inline constexpr int IDC_SYNTAX_AFTER_SYNONYMS = 249;
inline constexpr int IDC_SYNTAX_REEXPORT_OPTION = 585;
inline constexpr int IDC_SYNTAX_HOMONYMS = 272;
inline constexpr int IDC_SYNTAX_ENTRY_NUMBERS = 269;
inline constexpr int IDC_SYNTAX_BEFORE_HOMONYMS = 242;
inline constexpr int IDC_SYNTAX_AFTER_HOMONYMS = 243;
inline constexpr int IDC_SYNTAX_CROSS_REFERENCE = 271;
inline constexpr int IDC_SYNTAX_BEFORE_CROSS_REFERENCE = 266;
inline constexpr int IDC_SYNTAX_AFTER_CROSS_REFERENCE = 264;
inline constexpr int IDC_SYNTAX_CROSS_OPTION = 586;
inline constexpr int IDC_SYNTAX_ADD_XREF_INDEX = 587;
inline constexpr int IDC_SYNTAX_AFTER_XREF_INDEX = 590;

// Process page (1118)
inline constexpr int IDC_PROCESS_TITLE = 246;
inline constexpr int IDC_PROCESS_PROGRESS_FRAME = 274;  // the progress indicator covers it
inline constexpr int IDC_PROCESS_ANIMATION = 287;

// Finish page (1121)
inline constexpr int IDC_FINISH_TITLE = 109;
inline constexpr int IDC_FINISH_DESCRIPTION = 250;

// Preview (1266)
inline constexpr int IDC_PREVIEW_TEXT = 390;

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
