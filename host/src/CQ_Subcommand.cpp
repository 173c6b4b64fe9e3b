/*
 * Collects the subcommands that register themselves and gives them shared helpers for reading
 * arguments. Registrations fill one list during static initialisation, and co_GetSubcommands hands
 * out a sorted copy.
 */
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

bool b_ReadValuedOption(const std::vector<std::string>& arguments, std::size_t& i,
                        std::initializer_list<const char*> valued, std::string& name,
                        std::string& value, std::string& error) {
    const std::string& argument = arguments[i];
    name = argument;
    const std::size_t equals = argument.find('=');
    // Only arguments with two dashes are split: "--source=English=en-US" gives the name "--source"
    // and the value "English=en-US", as the first equals sign decides.
    const bool bJoined = argument.starts_with("--") && equals != std::string::npos;
    if (bJoined) {
        name = argument.substr(0, equals);
    }
    if (std::find_if(valued.begin(), valued.end(),
                     [&](const char* pszOption) { return name == pszOption; }) == valued.end()) {
        error = "unknown argument '";
        error.append(argument).append("'");
        return false;
    }
    if (bJoined) {
        value = argument.substr(equals + 1);
        return true;
    }
    if (i + 1 >= arguments.size()) {
        error = name;
        error.append(" needs a value");
        return false;
    }
    // `i` ends on the value, so the caller's own increment goes on to the next option. The value
    // is taken as it is, even if it starts with dashes.
    value = arguments[++i];
    return true;
}

void v_SplitLanguage(const std::string& value, std::string& lang, std::string& locale) {
    const std::size_t equals = value.find('=');
    // Without an equals sign `equals` is npos, and substr then takes the whole value.
    lang = value.substr(0, equals);
    locale = equals == std::string::npos ? "" : value.substr(equals + 1);
}

std::vector<CQ_Subcommand> co_GetSubcommands() {
    std::vector<CQ_Subcommand> all = rco_Registry();
    // Registration order across source files is not fixed, so sorting keeps the list the same from
    // build to build.
    std::sort(all.begin(), all.end(), [](const CQ_Subcommand& a, const CQ_Subcommand& b) {
        return std::strcmp(a.pszName, b.pszName) < 0;
    });
    return all;
}
