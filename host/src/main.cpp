// lxexport: the host program of the export module. "lxexport SUBCOMMAND ARGUMENTS..."

#include "CQ_Subcommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void v_PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: lxexport SUBCOMMAND ARGUMENTS...\n\nsubcommands:\n");
    for (const CQ_Subcommand& subcommand : co_GetSubcommands()) {
        std::fprintf(out, "  %s%s%s\n      %s\n", subcommand.pszName,
                     *subcommand.pszUsage ? " " : "", subcommand.pszUsage, subcommand.pszSummary);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        v_PrintUsage(stderr);
        return g_nExitUsage;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        v_PrintUsage(stdout);
        return g_nExitSuccess;
    }
    for (const CQ_Subcommand& subcommand : co_GetSubcommands()) {
        if (name == subcommand.pszName) {
            return subcommand.pfnRun(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "lxexport: unknown subcommand '%s'\n\n", name.c_str());
    v_PrintUsage(stderr);
    return g_nExitUsage;
}
