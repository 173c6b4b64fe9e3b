// lxexport reindex TERMBASE: writes the sort keys of the ICU in use into a termbase whose
// indexes were sorted with another collation version. Exports never write a termbase; this is
// the one command that refreshes one in place.

#include "CQ_Subcommand.h"

#include <lxproduct/store/CQ_TermbaseStore.h>

#include <cstdio>
#include <exception>

namespace {

const char kUsage[] =
    "usage: lxexport reindex TERMBASE\n"
    "\n"
    "Sorts the indexes of TERMBASE anew when their order was made with another version of the\n"
    "collation data (an update of ICU), so that exports read them without sorting them again\n"
    "for every run. Opening TERMBASE for writing also rolls back a change that a program left\n"
    "unfinished when it stopped while writing it. Needs write access to TERMBASE and its folder.\n";

int n_RunReindex(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        std::fprintf(stderr, "lxexport reindex: %s\n%s",
                     arguments.empty() ? "TERMBASE is required"
                                       : ("unknown argument '" + arguments[1] + "'").c_str(),
                     kUsage);
        return g_nExitUsage;
    }
    try {
        const std::size_t nRemade = lxproduct::CQ_TermbaseStore::sn_RefreshSortKeys(arguments[0]);
        std::printf("%s: %zu %s sorted anew\n", arguments[0].c_str(), nRemade,
                    nRemade == 1 ? "index" : "indexes");
        return g_nExitSuccess;
    } catch (const std::exception& e) {  // CQ_StoreError, or a file system error
        std::fprintf(stderr, "lxexport reindex: %s\n", e.what());
    }
    return g_nExitFailure;
}

const CQ_SubcommandRegistration g_reindex({"reindex", "TERMBASE",
                                           "sort the indexes of TERMBASE for the ICU in use",
                                           kUsage, &n_RunReindex});

}  // namespace
