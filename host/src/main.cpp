// lxexport: the host program of the export module. "lxexport SUBCOMMAND ARGUMENTS..."

#include "CQ_Subcommand.h"

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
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
    std::fprintf(out, "\n\"lxexport SUBCOMMAND --help\" tells more about one of them.\n");
}

const CQ_Subcommand* p_FindSubcommand(const std::string& name,
                                      const std::vector<CQ_Subcommand>& subcommands) {
    const auto found = std::find_if(subcommands.begin(), subcommands.end(),
                                    [&](const CQ_Subcommand& s) { return name == s.pszName; });
    return found == subcommands.end() ? nullptr : &*found;
}

int n_UnknownSubcommand(const std::string& name) {
    std::fprintf(stderr, "lxexport: unknown subcommand '%s'\n\n", name.c_str());
    v_PrintUsage(stderr);
    return g_nExitUsage;
}

}  // namespace

namespace {

void v_IgnoreXmlMessage(void*, const char*, ...) {}
void v_IgnoreXmlError(void*, xmlErrorPtr) {}

// libxml2 prints some messages whatever the parse options say (a file it cannot read gives
// "I/O error : ..."); lxexport says what went wrong in its own words, so none of libxml2's
// reaches the terminal, from this thread or any later one.
void v_SilenceXmlLibrary() {
    xmlThrDefSetGenericErrorFunc(nullptr, &v_IgnoreXmlMessage);
    xmlThrDefSetStructuredErrorFunc(nullptr, &v_IgnoreXmlError);
    xmlSetGenericErrorFunc(nullptr, &v_IgnoreXmlMessage);
    xmlSetStructuredErrorFunc(nullptr, &v_IgnoreXmlError);
}

}  // namespace

int main(int argc, char** argv) {
    v_SilenceXmlLibrary();
    if (argc < 2) {
        v_PrintUsage(stderr);
        return g_nExitUsage;
    }
    const std::vector<CQ_Subcommand> subcommands = co_GetSubcommands();
    const std::string name = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    if (b_IsHelpOption(name) || name == "help") {
        if (arguments.empty()) {
            v_PrintUsage(stdout);
            return g_nExitSuccess;
        }
        // "lxexport help export"
        const CQ_Subcommand* subcommand = p_FindSubcommand(arguments[0], subcommands);
        if (!subcommand) {
            return n_UnknownSubcommand(arguments[0]);
        }
        std::fputs(subcommand->pszHelp, stdout);
        return g_nExitSuccess;
    }
    const CQ_Subcommand* subcommand = p_FindSubcommand(name, subcommands);
    if (!subcommand) {
        return n_UnknownSubcommand(name);
    }
    // Help wins over every other argument, as a user who is unsure of the rest expects.
    if (std::any_of(arguments.begin(), arguments.end(), &b_IsHelpOption)) {
        std::fputs(subcommand->pszHelp, stdout);
        return g_nExitSuccess;
    }
    return subcommand->pfnRun(arguments);
}
