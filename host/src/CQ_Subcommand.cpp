#include "CQ_Subcommand.h"

#include <algorithm>
#include <cstring>

namespace {

// A function-local list, so registrations from any file's static initialisers find it built.
std::vector<CQ_Subcommand>& rco_Registry() {
    static std::vector<CQ_Subcommand> s_subcommands;
    return s_subcommands;
}

}  // namespace

CQ_SubcommandRegistration::CQ_SubcommandRegistration(const CQ_Subcommand& subcommand) {
    rco_Registry().push_back(subcommand);
}

bool b_IsHelpOption(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

std::vector<CQ_Subcommand> co_GetSubcommands() {
    std::vector<CQ_Subcommand> all = rco_Registry();
    std::sort(all.begin(), all.end(), [](const CQ_Subcommand& a, const CQ_Subcommand& b) {
        return std::strcmp(a.pszName, b.pszName) < 0;
    });
    return all;
}
