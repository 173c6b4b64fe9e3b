// lxexport export: runs a script-mode export of a termbase with an export definition through
// the export module's COM class, as the product's application does.

#include "CQ_DefinitionFile.h"
#include "CQ_ExportSession.h"
#include "CQ_HostText.h"
#include "CQ_InputFile.h"
#include "CQ_ProgressSink.h"
#include "CQ_StopSignals.h"
#include "CQ_Subcommand.h"

#include <lxcom/com.h>
#include <lxexport/ILxExport.h>
#include <lxproduct/ILxTermbase.h>

#include <sys/stat.h>
#include <unistd.h>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: lxexport export --termbase TERMBASE --definition DEFINITION.xml [--output FILE]\n"
    "                       [--log FILE] [--source LANG[=LOCALE]] [--target LANG[=LOCALE]]\n"
    "                       [--name NAME] [--description TEXT] [--jobs N] [--quiet]\n"
    "\n"
    "Exports the termbase as the definition says, without the wizard. --output and --log\n"
    "replace the definition's export and log file. Relative file names, in the definition as\n"
    "on the command line, are taken from the current folder, not from the definition's.\n"
    "--source and --target give the languages that the definition's Source and Target\n"
    "placeholders stand for (the locale defaults to the termbase's index locale). --name and\n"
    "--description default to those the definition file keeps (the name to the file's name);\n"
    "the log names the definition. --jobs sets the number of threads that work on the entries\n"
    "(default: the machine's cores, up to 6; 1 does everything on one thread); the export\n"
    "file and the log are the same for any number. Ctrl-C, SIGTERM or SIGHUP cancel the run\n"
    "(exit status 128 and the signal's number: 130 for Ctrl-C).\n";

struct Options : host_session::SessionOptions {
    std::optional<std::string> output;
    std::optional<std::string> log;
    std::optional<std::string> jobs;
    bool quiet = false;
};

bool b_Parse(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--quiet" || argument == "-q") {
            options.quiet = true;
            continue;
        }
        std::string name;
        std::string value;
        if (!b_ReadValuedOption(arguments, i,
                                {"--termbase", "--definition", "--output", "--log", "--source",
                                 "--target", "--name", "--description", "--jobs"},
                                name, value, error)) {
            return false;
        }
        if (host_session::b_TakeSessionOption(name, value, options)) {
            continue;
        }
        if (name == "--output") {
            options.output = value;
        } else if (name == "--log") {
            options.log = value;
        } else if (name == "--jobs") {
            unsigned nJobs = 0;
            const char* pEnd = value.data() + value.size();
            const auto [pStop, eError] = std::from_chars(value.data(), pEnd, nJobs);
            if (eError != std::errc() || pStop != pEnd || nJobs < 1 || nJobs > 1024) {
                error = "--jobs needs a number of threads from 1 to 1024, not '" + value + "'";
                return false;
            }
            options.jobs = value;
        }
    }
    if (options.termbase.empty() || options.definition.empty()) {
        error = "--termbase and --definition are required";
        return false;
    }
    return true;
}

// A device or a pipe (/dev/null, /dev/stdout) keeps no trace of a write, so for an export file
// of that kind the run's own answer stands.
bool b_IsDeviceOrPipe(const fs::path& path) {
    // With an error code, status does not throw: a missing or unreadable path gets a file type
    // that matches none of the four tests, so the answer is false. Links are followed, which is
    // what makes /dev/stdout count as the device or pipe behind it.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::is_character_file(status) || fs::is_block_file(status) || fs::is_fifo(status) ||
           fs::is_socket(status);
}

// Whether a name given on the command line can reach the export module: its names are UTF-16,
// so a name that is not UTF-8 would name another file.
bool b_IsUtf8(const std::string& text) {
    // Each round decodes one character: the lead byte gives the length and the top bits, and each
    // following byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 is 0xE9,
    // which is at least 0x80 and so passes. An empty text is valid.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t nLength = 1;
        char32_t uCode = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            nLength = 4;
            uCode = lead & 0x07;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            nLength = 3;
            uCode = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // The range starts at C2 because C0 and C1 could only begin overlong forms of ASCII
            // characters. Those two, stray continuation bytes and leads above F4 fall to the
            // branch that refuses the text.
            nLength = 2;
            uCode = lead & 0x1F;
        } else if (lead >= 0x80) {
            return false;
        }
        // A character cut off at the end of the text is refused here, before the loop below would
        // read past the last byte.
        if (i + nLength > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < nLength; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            uCode = (uCode << 6) | (next & 0x3F);
        }
        // No overlong form, no surrogate, nothing beyond U+10FFFF.
        const char32_t uSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // uSmallest is indexed by length, so E0 80 AF, which decodes to 0x2F in three bytes, fails
        // against 0x800. ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000, just
        // past the last code point.
        if (uCode < uSmallest[nLength] || (uCode >= 0xD800 && uCode <= 0xDFFF) ||
            uCode > 0x10FFFF) {
            return false;
        }
        i += nLength;
    }
    return true;
}

// Whether the export file is this process's standard output (/dev/stdout, or its file).
bool b_IsStandardOutput(const fs::path& path) {
    struct stat named {};
    struct stat out {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

// One line on standard error for each line of the message (the module separates the problems
// of a run by CR LF).
int n_Fail(const std::string& message) {
    std::size_t nStart = 0;
    while (nStart <= message.size()) {
        std::size_t nEnd = message.find('\n', nStart);
        if (nEnd == std::string::npos) {
            nEnd = message.size();
        }
        std::string line = message.substr(nStart, nEnd - nStart);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() || nStart == 0) {
            std::fprintf(stderr, "lxexport export: %s\n", line.c_str());
        }
        nStart = nEnd + 1;
    }
    return g_nExitFailure;
}

// A stop signal before the run began: nothing was written.
int n_Stopped(int signal) {
    std::fprintf(stderr, "lxexport export: %s: stopped before the export started\n",
                 CQ_StopSignals::spsz_Name(signal));
    return 128 + signal;
}

// The module runs a definition of any export type; one it does not know is most likely a
// mistake in a hand-made definition, so the user hears of it before the run.
void v_WarnOfExportType(const CQ_DefinitionFile& definition) {
    std::string type = definition.co_GetValue("CheckedButton");
    // from_chars skips no white space, so the value is trimmed first. A value of nothing but
    // blanks is emptied by the first erase; the second then gets npos + 1, which wraps to 0 and is
    // valid on an empty string. The warning then calls the type missing.
    type.erase(0, type.find_first_not_of(" \t\r\n"));
    type.erase(type.find_last_not_of(" \t\r\n") + 1);
    long nType = 0;
    const char* pEnd = type.data() + type.size();
    const auto [pStop, eError] = std::from_chars(type.data(), pEnd, nType);
    // Only a number that fills the whole trimmed text and lies from 288 to 291 passes silently.
    // Text such as "289a" is warned about although its leading digits are in range.
    if (eError == std::errc() && pStop == pEnd && nType >= 288 && nType <= 291) {
        return;
    }
    std::fprintf(stderr,
                 "lxexport export: warning: the definition's export type (CheckedButton) is %s, "
                 "not 288 (complete), 289 (partial), 290 or 291 (custom); the export goes on\n",
                 type.empty() ? "missing" : ("'" + type + "'").c_str());
}

// Runs the export; answers ShowWizard's HRESULT. A run that kept entries out of the export file
// because of errors answers S_FALSE like any other, with error information that tells how many
// and why the first was dropped: that text goes to droppedEntries.
HRESULT hr_Export(host_session::Session& session, const std::string& definition,
                  const Options& options, CQ_ProgressSink* pSink, std::string& droppedEntries) {
    HRESULT hr = host_session::hr_HandOver(session, options, ec_ScriptProcess, definition);
    if (FAILED(hr)) {
        return hr;
    }
    ILxExport* pExport = session.xoExport;
    IConnectionPointContainerPtr xoContainer(pExport);
    IConnectionPointPtr xoPoint;
    DWORD nCookie = 0;
    if (xoContainer &&
        SUCCEEDED(xoContainer->FindConnectionPoint(lxcom::uuidof<_ICommonEvents>(), &xoPoint))) {
        xoPoint->Advise(static_cast<_ICommonEvents*>(pSink), &nCookie);
    }
    SetErrorInfo(0, nullptr);
    hr = pExport->ShowWizard();
    if (hr == S_FALSE) {
        droppedEntries = host_text::co_TakeErrorDescription();
    }

    pSink->v_Finish();
    if (xoPoint && nCookie) {
        xoPoint->Unadvise(nCookie);
    }
    return hr;
}

// The module names its files in UTF-8: a name that is not is a usage error, told here.
bool b_FileNamesAreUtf8(const Options& options) {
    for (const auto& [name, value] :
         {std::pair{"--output", &options.output}, std::pair{"--log", &options.log}}) {
        if (*value && !b_IsUtf8(**value)) {
            std::fprintf(stderr,
                         "lxexport export: %s: the file name is not UTF-8, so the export "
                         "module cannot name that file\n",
                         name);
            return false;
        }
    }
    return true;
}

// The definition of the run, with the command line's name, description and files in place.
// False, with why, when it cannot be read or names no export file.
bool b_PrepareDefinition(Options& options, CQ_DefinitionFile& definition, std::string& error) {
    if (!definition.b_Load(options.definition, error)) {
        return false;
    }
    v_WarnOfExportType(definition);
    host_session::v_DefaultNameDescription(&definition, options);
    if (options.output) {
        definition.v_SetValue("Output", *options.output);
    }
    if (options.log) {
        definition.v_SetValue("Log", *options.log);
    }
    if (definition.co_GetValue("Output").empty()) {
        error = options.definition + ": the definition names no export file (give --output)";
        return false;
    }
    return true;
}

// What the user learns of a run that the module answered with hr, and the command's status.
int n_ReportRun(HRESULT hr, const std::string& droppedEntries, const Options& options,
                const CQ_DefinitionFile& definition, const host_session::RunFiles& files,
                host_session::Session& session, const CQ_StopSignals& signals) {
    if (hr == LXEXPORT_E_SOURCETARGET) {
        return n_Fail(host_session::co_SourceTargetFailure(&definition, options.sourceLang,
                                                           options.targetLang));
    }
    const fs::path& output = files.output;
    // The report goes where it cannot end up inside the export file.
    std::FILE* report = b_IsStandardOutput(output) ? stderr : stdout;
    const bool bWritten = host_session::b_WrittenByThisRun(output, files.outputBefore);
    if (FAILED(hr)) {
        if (bWritten) {
            // The export file is complete and in place; what failed is the log.
            if (!options.quiet) {
                std::fprintf(report, "export file: %s\n", output.c_str());
            }
            return n_Fail(host_text::co_HResult(hr));
        }
        return n_Fail("export failed: " + host_text::co_HResult(hr));
    }

    if (!bWritten && !b_IsDeviceOrPipe(output)) {
        if (!droppedEntries.empty()) {
            return n_Fail(droppedEntries);  // every entry failed; it says what became of the file
        }
        if (session.xoTermbase->GetEntryCount(session.bstrTermbaseName) == 0) {
            return n_Fail(options.termbase + ": the termbase is empty; nothing was exported");
        }
        return n_Fail(output.string() + ": no export file was written");
    }
    const int nSignal = signals.n_Received();
    if (!options.quiet) {
        host_session::v_PrintRunFiles(output, files.log,
                                      host_session::b_WrittenByThisRun(files.log, files.logBefore),
                                      report);
        if (nSignal != 0) {
            std::fprintf(report, "export cancelled\n");
        }
    }
    // A partial export never passes for a complete one.
    const int nStatus = droppedEntries.empty() ? g_nExitSuccess : n_Fail(droppedEntries);
    return nSignal != 0 ? 128 + nSignal : nStatus;
}

int n_RunExport(const std::vector<std::string>& arguments) {
    // From the start: a stop signal ends the command as a cancel, never midway through a write.
    CQ_StopSignals signals;
    Options options;
    std::string error;
    if (!b_Parse(arguments, options, error)) {
        std::fprintf(stderr, "lxexport export: %s\n%s", error.c_str(), kUsage);
        return g_nExitUsage;
    }
    if (!b_FileNamesAreUtf8(options)) {
        return g_nExitUsage;
    }
    for (const auto& [path, kind] :
         {std::pair{&options.termbase, "termbase"}, std::pair{&options.definition, "definition"}}) {
        if (const std::string why = host_files::co_WhyNotReadable(*path, kind); !why.empty()) {
            return n_Fail(*path + ": " + why);
        }
    }
    CQ_DefinitionFile definition;
    if (!b_PrepareDefinition(options, definition, error)) {
        return n_Fail(error);
    }

    host_session::Session session;
    if (!host_session::b_OpenSession(options, session, error)) {
        return n_Fail(error);
    }
    if (const int signal = signals.n_Received(); signal != 0) {
        return n_Stopped(signal);
    }
    lxcom::Object<CQ_ProgressSink>* pSink = nullptr;
    if (const HRESULT hr = lxcom::Object<CQ_ProgressSink>::create_instance(&pSink); FAILED(hr)) {
        return n_Fail("cannot create the progress sink: " + host_text::co_HResult(hr));
    }
    _ICommonEventsPtr xoSink;
    xoSink.Attach(pSink);
    pSink->v_SetOutput(!options.quiet && isatty(STDERR_FILENO) ? stderr : nullptr);
    pSink->v_SetStopSignals(&signals);

    // Files left by an earlier run must not pass for this run's.
    const host_session::RunFiles files = host_session::co_RunFilesBefore(
        definition.co_GetValue("Output"), definition.co_GetValue("Log"));

    if (options.jobs) {
        // The module reads it when the run starts; no other thread runs yet.
        ::setenv("LXEXPORT_JOBS", options.jobs->c_str(), 1);
    }
    std::string droppedEntries;
    const HRESULT hr = hr_Export(session, definition.co_GetText(), options, pSink, droppedEntries);
    return n_ReportRun(hr, droppedEntries, options, definition, files, session, signals);
}

// Constructed during static initialisation, this object announces the subcommand with its name,
// argument summary, one-line description, full usage text and entry function.
const CQ_SubcommandRegistration g_export({"export",
                                          "--termbase TERMBASE --definition DEFINITION.xml "
                                          "[--output FILE] [--log FILE] [--source LANG[=LOCALE]] "
                                          "[--target LANG[=LOCALE]] [--name NAME] "
                                          "[--description TEXT] [--jobs N] [--quiet]",
                                          "export the termbase as the definition says", kUsage,
                                          &n_RunExport});

}  // namespace
