#pragma once
// The subcommands of lxexport. Each lives in a file of its own and registers itself with a
// static CQ_SubcommandRegistration, so adding one needs no change to the dispatcher.

#include <initializer_list>
#include <string>
#include <vector>

struct CQ_Subcommand {
    const char* pszName;     // "import"
    const char* pszUsage;    // "SOURCE.xml TERMBASE"
    const char* pszSummary;  // one line for the help text
    const char* pszHelp;     // its usage and what it does, printed for --help
    // Runs with the arguments after the subcommand's name; answers the exit status.
    int (*pfnRun)(const std::vector<std::string>& arguments);
};

class CQ_SubcommandRegistration {
public:
    explicit CQ_SubcommandRegistration(const CQ_Subcommand& subcommand);
};

// Every registered subcommand, in the order of their names.
std::vector<CQ_Subcommand> co_GetSubcommands();

// Whether an argument asks for the help text ("--help" or "-h").
bool b_IsHelpOption(const std::string& argument);

// Reads the option at arguments[i], which must be one of `valued`, each taking a value given as
// "--name=value" or as the next argument (then i moves past it). False with `error` set for an
// unknown option or one without its value.
bool b_ReadValuedOption(const std::vector<std::string>& arguments, std::size_t& i,
                        std::initializer_list<const char*> valued, std::string& name,
                        std::string& value, std::string& error);

// Splits "LANG=LOCALE" (or "LANG", with an empty locale) as --source and --target give it.
void v_SplitLanguage(const std::string& value, std::string& lang, std::string& locale);

// Exit statuses of every subcommand.
inline constexpr int g_nExitSuccess = 0;
inline constexpr int g_nExitFailure = 1;
inline constexpr int g_nExitUsage = 2;
