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
    // A definition file that does not exist yet is where the new definition goes.
    std::error_code fsError;
    std::optional<CQ_DefinitionFile> definition;
    if (!options.definition.empty() && fs::exists(options.definition, fsError)) {
        if (const std::string why = host_files::co_WhyNotReadable(options.definition, "definition");
            !why.empty()) {
            return n_Fail(options.definition + ": " + why);
        }
        definition.emplace();
        if (!definition->b_Load(options.definition, error)) {
            return n_Fail(error);
        }
    }
    host_session::v_DefaultNameDescription(definition ? &*definition : nullptr, options);
    const fs::path savePath = fs::absolute(options.save, fsError);
    if (fs::is_directory(savePath, fsError)) {
        return n_Fail(savePath.string() + ": a folder, not a definition file");
    }

    host_session::Session session;
    if (!host_session::b_OpenSession(options, session, error)) {
        return n_Fail(error);
    }
    HRESULT hr = S_OK;
    auto bstr = [](const std::string& text) { return host_text::bstr_FromUtf8(text); };
    const std::string handedOver =
        definition ? definition->co_GetText() + "\n" + sac_HandedOverMark : std::string();
    hr = session.xoExport->InitConnection(session.xoTermbase, session.bstrTermbaseName.GetBSTR(),
                                          options.processing);
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->InitObject(bstr(handedOver).GetBSTR());
    }
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->SetDefinitionName(bstr(*options.name).GetBSTR());
    }
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->SetDescription(bstr(*options.description).GetBSTR());
    }
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->SetSourceTarget(
            bstr(options.sourceLang).GetBSTR(), bstr(options.sourceLocale).GetBSTR(),
            bstr(options.targetLang).GetBSTR(), bstr(options.targetLocale).GetBSTR());
    }
    if (FAILED(hr)) {
        return n_Fail(host_text::co_HResult(hr));
    }

    // Files written from now on are this run's.
    const fs::file_time_type start = fs::file_time_type::clock::now();
    SetErrorInfo(0, nullptr);
    hr = session.xoExport->ShowWizard();
    if (hr == LXEXPORT_E_SOURCETARGET) {
        return n_Fail(host_session::co_SourceTargetFailure(definition ? &*definition : nullptr,
                                                           options.sourceLang, options.targetLang));
    }
    if (hr == snc_NoWindows) {
        SetErrorInfo(0, nullptr);
        return n_Fail(
            "the wizard needs a display and none is available (is DISPLAY set?); "
            "lxexport export runs a definition without the wizard");
    }
    if (FAILED(hr)) {
        return n_Fail(host_text::co_HResult(hr));
    }
    // What went wrong in a run the wizard made (told on screen too), as lxexport export tells
    // it; or, after a wizard closed without Finish, what became of the run's export file.
    std::string source;
    std::string runProblems = host_text::co_TakeErrorDescription(&source);
    std::string runReport;
    if (source == lxcom::to_utf8(kLxExportRunReportSource)) {
        runReport.swap(runProblems);
    }

    BSTR text = nullptr;
    session.xoExport->GetObject(&text);
    const std::string result = co_Bstr(text);
    session.xoExport->GetDefinitionName(&text);
    const std::string name = co_Bstr(text);
    session.xoExport->GetDescription(&text);
    const std::string description = co_Bstr(text);
    const bool bFinished = result != handedOver;

    // An export that ran reports its files as lxexport export does. The finished wizard's
    // definition names them; a cancelled one's are those handed in.
    CQ_DefinitionFile finished;
    const CQ_DefinitionFile* named = definition ? &*definition : nullptr;
    if (bFinished && finished.b_LoadText(result, error)) {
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

    int nStatus = g_nExitSuccess;
    if (hr == S_OK) {
        // The module reads a definition without its name and description; the file keeps
        // them for the next time.
        std::string saved = result;
        if (named == &finished) {
            finished.v_SetRootAttribute(g_szNameAttribute, name);
            finished.v_SetRootAttribute(g_szDescriptionAttribute, description);
            saved = finished.co_GetText();
        }
        if (const std::string why = co_SaveDefinition(savePath, saved); !why.empty()) {
            nStatus = n_Fail("the definition was not saved: " + why);
        } else {
            std::printf("definition saved: %s\n", name.c_str());
            std::printf("definition file: %s\n", savePath.c_str());
        }
    } else if (bFinished) {
        std::printf(
            "definition not saved: \"Save the export definition\" was cleared on the welcome "
            "page\n");
    } else {
        std::printf("definition not saved: the wizard was cancelled\n");
    }
    if (!runReport.empty()) {
        // The definition handed back names no file of this run: the module tells it.
        std::printf("%s\n", runReport.c_str());
    } else if (bExported) {
        host_session::v_PrintRunFiles(output, log, written(log));
    }
    if (!runProblems.empty()) {
        std::fflush(stdout);  // after the files it concerns, also when both go to one file
        nStatus = n_Fail(runProblems);
    }
    return nStatus;
}

const CQ_SubcommandRegistration g_wizard({"wizard",
                                          "--termbase TERMBASE [--definition DEFINITION.xml] "
                                          "[--process perform|no-process|only-process] "
                                          "[--source LANG[=LOCALE]] [--target LANG[=LOCALE]] "
                                          "[--name NAME] [--description TEXT] [--save FILE]",
                                          "edit a definition in the export wizard and run it",
                                          kUsage, &n_RunWizard});

}  // namespace
