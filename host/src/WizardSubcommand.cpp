// lxexport wizard: shows the export wizard in a window through the export module's COM class,
// as the product's application does, and saves the definition the user finished.

#include "CQ_DefinitionFile.h"
#include "CQ_ExportSession.h"
#include "CQ_HostText.h"
#include "CQ_InputFile.h"
#include "CQ_Subcommand.h"

#include <lxcom/com.h>
#include <lxexport/ILxExport.h>
#include <lxfiles/replace_file.h>
#include <lxproduct/ILxTermbase.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: lxexport wizard --termbase TERMBASE [--definition DEFINITION.xml]\n"
    "                       [--process perform|no-process|only-process]\n"
    "                       [--source LANG[=LOCALE]] [--target LANG[=LOCALE]]\n"
    "                       [--name NAME] [--description TEXT] [--save FILE]\n"
    "\n"
    "Shows the export wizard in a window. It starts from the definition file (a new\n"
    "definition when it is not given or does not exist yet) and, once Finish is pressed with\n"
    "\"Save the export definition\" ticked, writes the definition to --save (by default the\n"
    "definition file). --process chooses the wizard's pages: perform (the default) edits the\n"
    "definition and runs the export, no-process only edits it, only-process shows the export\n"
    "settings and runs the export. --source and --target give the languages that the\n"
    "definition's Source and Target placeholders stand for (the locale defaults to the\n"
    "termbase's index locale). --name and --description fill the name page (by default those\n"
    "the definition file keeps, and the file's name); the saved file keeps them. The wizard\n"
    "needs a display.\n";

struct Options : host_session::SessionOptions {
    std::string save;
    et_Processing processing = ec_PerformProcess;
};

bool b_Parse(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name;
        std::string value;
        if (!b_ReadValuedOption(arguments, i,
                                {"--termbase", "--definition", "--process", "--source", "--target",
                                 "--name", "--description", "--save"},
                                name, value, error)) {
            return false;
        }
        if (host_session::b_TakeSessionOption(name, value, options)) {
            continue;
        }
        if (name == "--save") {
            options.save = value;
        } else if (name == "--process") {
            if (value == "perform") {
                options.processing = ec_PerformProcess;
            } else if (value == "no-process") {
                options.processing = ec_NoPerformProcess;
            } else if (value == "only-process") {
                options.processing = ec_OnlyPerformProcess;
            } else {
                error = "--process is perform, no-process or only-process, not '" + value + "'";
                return false;
            }
        }
    }
    if (options.termbase.empty()) {
        error = "--termbase is required";
        return false;
    }
    if (options.save.empty()) {
        options.save = options.definition;
    }
    if (options.save.empty()) {
        error = "the wizard's definition needs a file: give --save FILE (or --definition)";
        return false;
    }
    return true;
}

int n_Fail(const std::string& message) {
    std::fprintf(stderr, "lxexport wizard: %s\n", message.c_str());
    return g_nExitFailure;
}

// Takes over the string: it is converted to UTF-8 and then freed, so the caller must not use the
// pointer again. A null BSTR has length 0 and gives an empty result.
std::string co_Bstr(BSTR text) {
    const std::string value =
        lxcom::to_utf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
    SysFreeString(text);
    return value;
}

// Writes the definition under a temporary name in the file's own folder and renames it into
// place, so a failure never leaves half a definition. Empty, or why it failed.
std::string co_SaveDefinition(const fs::path& path, const std::string& definition) {
    std::string text = definition;
    // The module's text is UTF-16 in memory; the file is UTF-8 and says so.
    if (text.starts_with("<?xml")) {
        text.erase(0, text.find("?>") + 2);
        text.erase(0, text.find_first_not_of("\r\n"));
    }
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text;
    if (!text.ends_with('\n')) {
        text += '\n';
    }
    const lxfiles::FileResult written = lxfiles::replace_file(path, text);
    const std::string reason = std::strerror(written.error);
    switch (written.failed) {
        case lxfiles::FileResult::Step::kNone:
            return {};
        case lxfiles::FileResult::Step::kCreate: {
            const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
            return folder.string() + ": cannot write there: " + reason;
        }
        case lxfiles::FileResult::Step::kWrite:
            return path.string() + ": cannot be written: " + reason;
        case lxfiles::FileResult::Step::kReplace:
            break;
    }
    return path.string() + ": cannot be replaced: " + reason;
}

// A comment after the definition's root element: the wizard writes a definition without it,
// so its absence tells that the wizard was finished and the text copied back.
constexpr char sac_HandedOverMark[] = "<!-- handed to the export wizard by lxexport -->";

// ShowWizard's answer in a process that cannot show windows.
constexpr HRESULT snc_NoWindows = static_cast<HRESULT>(0x80070032u);

// The definition file the wizard starts from, when it exists; left empty for a new definition.
// False, with why, when the file cannot be read.
bool b_LoadStartDefinition(const Options& options, std::optional<CQ_DefinitionFile>& definition,
                           std::string& error) {
    // A definition file that does not exist yet is where the new definition goes.
    std::error_code fsError;
    if (options.definition.empty() || !fs::exists(options.definition, fsError)) {
        return true;
    }
    if (const std::string why = host_files::co_WhyNotReadable(options.definition, "definition");
        !why.empty()) {
        error = options.definition + ": " + why;
        return false;
    }
    definition.emplace();
    return definition->b_Load(options.definition, error);
}

// Why ShowWizard failed, for its user; empty when it did not.
std::string co_WhyShowFailed(HRESULT hr, const CQ_DefinitionFile* definition,
                             const Options& options) {
    if (hr == LXEXPORT_E_SOURCETARGET) {
        return host_session::co_SourceTargetFailure(definition, options.sourceLang,
                                                    options.targetLang);
    }
    if (hr == snc_NoWindows) {
        SetErrorInfo(0, nullptr);
        return "the wizard needs a display and none is available (is DISPLAY set?); "
               "lxexport export runs a definition without the wizard";
    }
    if (FAILED(hr)) {
        return host_text::co_HResult(hr);
    }
    return {};
}

// What the module tells once the wizard has closed.
struct WizardOutcome {
    std::string definition;  // the definition text it hands back
    std::string name;
    std::string description;
    // What went wrong in a run the wizard made (told on screen too), as lxexport export tells
    // it; or, after a wizard closed without Finish, what became of the run's export file.
    std::string runProblems;
    std::string runReport;
};

WizardOutcome co_TakeOutcome(host_session::Session& session) {
    WizardOutcome outcome;
    std::string source;
    outcome.runProblems = host_text::co_TakeErrorDescription(&source);
    if (source == lxcom::to_utf8(kLxExportRunReportSource)) {
        outcome.runReport.swap(outcome.runProblems);
    }
    BSTR text = nullptr;
    session.xoExport->GetObject(&text);
    outcome.definition = co_Bstr(text);
    session.xoExport->GetDefinitionName(&text);
    outcome.name = co_Bstr(text);
    session.xoExport->GetDescription(&text);
    outcome.description = co_Bstr(text);
    return outcome;
}

// Saves the definition when the wizard was finished with saving asked for (hr S_OK), or tells
// why it was not saved; pFinished is the finished definition as read, when it could be. The
// exit status of the saving.
int n_SaveDefinition(HRESULT hr, bool bFinished, CQ_DefinitionFile* pFinished,
                     const WizardOutcome& outcome, const fs::path& savePath) {
    if (hr != S_OK) {
        if (bFinished) {
            std::printf(
                "definition not saved: \"Save the export definition\" was cleared on the "
                "welcome page\n");
        } else {
            std::printf("definition not saved: the wizard was cancelled\n");
        }
        return g_nExitSuccess;
    }
    // The module reads a definition without its name and description; the file keeps them for
    // the next time.
    std::string saved = outcome.definition;
    if (pFinished != nullptr) {
        pFinished->v_SetRootAttribute(g_szNameAttribute, outcome.name);
        pFinished->v_SetRootAttribute(g_szDescriptionAttribute, outcome.description);
        saved = pFinished->co_GetText();
    }
    if (const std::string why = co_SaveDefinition(savePath, saved); !why.empty()) {
        return n_Fail("the definition was not saved: " + why);
    }
    std::printf("definition saved: %s\n", outcome.name.c_str());
    std::printf("definition file: %s\n", savePath.c_str());
    return g_nExitSuccess;
}

int n_RunWizard(const std::vector<std::string>& arguments) {
    Options options;
    std::string error;
    if (!b_Parse(arguments, options, error)) {
        std::fprintf(stderr, "lxexport wizard: %s\n%s", error.c_str(), kUsage);
        return g_nExitUsage;
    }
    if (const std::string why = host_files::co_WhyNotReadable(options.termbase, "termbase");
        !why.empty()) {
        return n_Fail(options.termbase + ": " + why);
    }
    std::optional<CQ_DefinitionFile> definition;
    if (!b_LoadStartDefinition(options, definition, error)) {
        return n_Fail(error);
    }
    host_session::v_DefaultNameDescription(definition ? &*definition : nullptr, options);
    std::error_code fsError;
    const fs::path savePath = fs::absolute(options.save, fsError);
    if (fs::is_directory(savePath, fsError)) {
        return n_Fail(savePath.string() + ": a folder, not a definition file");
    }

    host_session::Session session;
    if (!host_session::b_OpenSession(options, session, error)) {
        return n_Fail(error);
    }
    const std::string handedOver =
        definition ? definition->co_GetText() + "\n" + sac_HandedOverMark : std::string();
    HRESULT hr = host_session::hr_HandOver(session, options, options.processing, handedOver);
    if (FAILED(hr)) {
        return n_Fail(host_text::co_HResult(hr));
    }

    // Files written from now on are this run's.
    const fs::file_time_type start = fs::file_time_type::clock::now();
    SetErrorInfo(0, nullptr);
    hr = session.xoExport->ShowWizard();
    if (const std::string why = co_WhyShowFailed(hr, definition ? &*definition : nullptr, options);
        !why.empty()) {
        return n_Fail(why);
    }
    const WizardOutcome outcome = co_TakeOutcome(session);
    const bool bFinished = outcome.definition != handedOver;

    // An export that ran reports its files as lxexport export does. The finished wizard's
    // definition names them; a cancelled one's are those handed in.
    CQ_DefinitionFile finished;
    const CQ_DefinitionFile* named = definition ? &*definition : nullptr;
    if (bFinished && finished.b_LoadText(outcome.definition, error)) {
        named = &finished;
    }
    const auto written = [&](const fs::path& path) {
        const std::optional<fs::file_time_type> time = host_session::o_WriteTime(path);
        return time && *time >= start;
    };
    fs::path output;
    fs::path log;
    if (named) {
        output = fs::absolute(named->co_GetValue("Output"), fsError);
        const std::string logName = named->co_GetValue("Log");
        log = logName.empty() ? fs::path() : fs::absolute(logName, fsError);
    }
    const bool bExported = !output.empty() && written(output);

    int nStatus = n_SaveDefinition(hr, bFinished, named == &finished ? &finished : nullptr, outcome,
                                   savePath);
    if (!outcome.runReport.empty()) {
        // The definition handed back names no file of this run: the module tells it.
        std::printf("%s\n", outcome.runReport.c_str());
    } else if (bExported) {
        host_session::v_PrintRunFiles(output, log, written(log));
    }
    if (!outcome.runProblems.empty()) {
        std::fflush(stdout);  // after the files it concerns, also when both go to one file
        nStatus = n_Fail(outcome.runProblems);
    }
    return nStatus;
}

// Constructed at static initialisation, this makes n_RunWizard available under the name "wizard".
const CQ_SubcommandRegistration g_wizard({"wizard",
                                          "--termbase TERMBASE [--definition DEFINITION.xml] "
                                          "[--process perform|no-process|only-process] "
                                          "[--source LANG[=LOCALE]] [--target LANG[=LOCALE]] "
                                          "[--name NAME] [--description TEXT] [--save FILE]",
                                          "edit a definition in the export wizard and run it",
                                          kUsage, &n_RunWizard});

}  // namespace
