// lxexport import SOURCE.xml TERMBASE: makes a termbase file from its XML source form.

#include "CQ_InputFile.h"
#include "CQ_StopSignals.h"
#include "CQ_Subcommand.h"

#include <lxproduct/store/CQ_TermbaseImporter.h>

#include <cstdio>
#include <exception>

namespace {

// Makes a termbase from an XML source by checking the two arguments and handing them to the
// importer, with a callback that asks whether a stop signal has come. The importer reports its
// outcome by a summary or an exception, and each is turned into a message and an exit status.
const char kUsage[] =
    "usage: lxexport import SOURCE.xml TERMBASE\n"
    "\n"
    "Makes the termbase file TERMBASE from its XML source SOURCE.xml: its indexes, entry\n"
    "classes, filters and entries, and the media files the entries refer to, which are read\n"
    "from the source's folder. Ctrl-C stops the import and leaves TERMBASE as it was.\n";

int n_RunImport(const std::vector<std::string>& arguments) {
    // The argument count alone decides: with too many, the third is the one named as unknown.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "lxexport import: %s\n%s",
                     arguments.size() < 2 ? "SOURCE.xml and TERMBASE are required"
                                          : ("unknown argument '" + arguments[2] + "'").c_str(),
                     kUsage);
        return g_nExitUsage;
    }
    if (const std::string why = host_files::co_WhyNotReadable(arguments[0], "source");
        !why.empty()) {
        std::fprintf(stderr, "lxexport import: %s: %s\n", arguments[0].c_str(), why.c_str());
        return g_nExitFailure;
    }
    // Stopped by a signal, the import removes its temporary file and leaves the target alone.
    CQ_StopSignals signals;
    // The signal object is declared outside the try block because the handler for a stopped import
    // still asks it which signal came.
    try {
        lxproduct::CQ_ImportSummary summary = lxproduct::CQ_TermbaseImporter::sco_Import(
            arguments[0], arguments[1], [&] { return signals.n_Received() != 0; });
        std::printf("%s: %zu entries, %zu indexes, %zu index terms, %zu media files\n",
                    arguments[1].c_str(), summary.n_Entries, summary.n_Indexes,
                    summary.n_IndexTerms, summary.n_MediaFiles);
        return g_nExitSuccess;
    } catch (const lxproduct::CQ_ImportStopped& e) {
        // Handled apart from other exceptions to give the shell's customary status for a signal,
        // 128 plus its number: SIGINT is 2, so Ctrl-C gives 130.
        int signal = signals.n_Received();
        std::fprintf(stderr, "lxexport import: %s: %s\n", CQ_StopSignals::spsz_Name(signal),
                     e.what());
        return 128 + signal;
    } catch (const std::exception& e) {  // CQ_StoreError, or a file system error
        std::fprintf(stderr, "lxexport import: %s\n", e.what());
    }
    return g_nExitFailure;
}

// The registration at static initialisation ties the name "import" to n_RunImport.
const CQ_SubcommandRegistration g_import({"import", "SOURCE.xml TERMBASE",
                                          "make the termbase file TERMBASE from its XML source",
                                          kUsage, &n_RunImport});

}  // namespace
