/*
 * Prepares an export run for the host and reports on it afterwards. Command-line options are
 * collected in SessionOptions and completed from the definition; b_OpenSession then opens the
 * termbase and creates the export object, and hr_HandOver passes everything to that object, so it
 * needs a session that was opened successfully. For the report, co_RunFilesBefore has to note the
 * files' write times ahead of the run, because b_WrittenByThisRun compares against them. Failures
 * come back as an error text or an HRESULT, with COM exceptions from opening the termbase turned
 * into text here.
 */
#include "CQ_ExportSession.h"

#include "CQ_DefinitionFile.h"
#include "CQ_HostText.h"
#include "CQ_ModuleRegistry.h"
#include "CQ_Subcommand.h"

#include <lxexport/ILxExport.h>
#include <lxproduct/ILxCommon.h>

#include <cstdio>
#include <vector>

namespace host_session {

namespace fs = std::filesystem;

bool b_OpenTermbase(const std::string& path, ILxTermbasePtr& xoTermbase, _bstr_t& bstrName,
                    std::string& error) {
    ILxTermbaseFilePtr xoFile;
    const HRESULT hr = xoFile.CreateInstance(lxcom::uuidof<LxTermbase>());
    if (FAILED(hr)) {
        error = "cannot create the termbase object: " + host_text::co_HResult(hr);
        return false;
    }
    try {
        xoFile->Open(host_text::bstr_FromUtf8(path));
        bstrName = xoFile->GetName();
    } catch (const _com_error& e) {
        error = path + ": cannot be opened as a termbase: " + host_text::co_ComError(e);
        return false;
    }
    // The assignment asks the object for its other interface and leaves the pointer null when
    // there is none, hence the test that follows.
    xoTermbase = xoFile;
    if (!xoTermbase) {
        error = path + ": the termbase object offers no termbase interface";
        return false;
    }
    return true;
}

// The locale is a convenience, so each COM failure gives an empty string instead of an error, and
// the session opens without a locale.
std::string co_IndexLocale(ILxTermbase* pTermbase, const _bstr_t& bstrName,
                           const std::string& language) {
    try {
        LXC::ILxCommonPtr xoKernel;
        if (FAILED(xoKernel.CreateInstance(lxcom::uuidof<LXC::LxCommon>()))) {
            return {};
        }
        // The kernel object looks locales up in the termbase it has been given, so this has to
        // come before GetLocale.
        xoKernel->SetTermbase(pTermbase->GetTermbaseInfo(bstrName));
        return lxcom::to_utf8(static_cast<const OLECHAR*>(
            xoKernel->GetLocale(_bstr_t(lxcom::to_utf16(language).c_str()))));
    } catch (const _com_error&) {
        return {};
    }
}

// Builds the message for a run that lacks a language, and expects at least one of the two to be
// empty. If the definition names both placeholders and only the target is given, the text reads
// "the definition uses the Source and Target language placeholders, so both languages must be
// given: give --source LANG[=LOCALE]", followed by the error code. Without a definition, or when
// neither placeholder is found, the opening is the general one.
std::string co_SourceTargetFailure(const CQ_DefinitionFile* definition,
                                   const std::string& sourceLang, const std::string& targetLang) {
    std::vector<std::string> used;
    for (const char* placeholder : {"Source", "Target"}) {
        if (definition && definition->b_NeedsLanguage(placeholder)) {
            used.push_back(placeholder);
        }
    }
    std::vector<std::string> missing;
    if (sourceLang.empty()) {
        missing.push_back("--source LANG[=LOCALE]");
    }
    if (targetLang.empty()) {
        missing.push_back("--target LANG[=LOCALE]");
    }
    auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts) {
            text += (text.empty() ? "" : " and ") + part;
        }
        return text;
    };
    std::string message = used.empty() ? std::string("the definition uses a language placeholder")
                                       : "the definition uses the " + join(used) +
                                             " language placeholder" + (used.size() > 1 ? "s" : "");
    message += ", so both languages must be given: give " + join(missing);
    return message + " (" + host_text::co_HResult(LXEXPORT_E_SOURCETARGET) + ")";
}

// The error_code overloads keep a file system problem from throwing. An empty path, a missing
// file, a folder and an unreadable time all give no value.
std::optional<fs::file_time_type> o_WriteTime(const fs::path& path) {
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const fs::file_time_type time = fs::last_write_time(path, error);
    return error ? std::nullopt : std::optional(time);
}

// A file counts as written when it exists now and either had no time before or has a different
// one. The test is for a difference, not for a later time, so a clock that was set back does not
// hide a new file. A file left over from an earlier run keeps its time and gives false.
bool b_WrittenByThisRun(const fs::path& path, const std::optional<fs::file_time_type>& before) {
    const std::optional<fs::file_time_type> after = o_WriteTime(path);
    return after && (!before || *after != *before);
}

// The paths are made absolute so that they still name the same files if the working directory
// changes. An empty name stays an empty path, which stands for no file.
RunFiles co_RunFilesBefore(const std::string& output, const std::string& log) {
    std::error_code error;
    RunFiles files;
    files.output = output.empty() ? fs::path() : fs::absolute(output, error);
    files.log = log.empty() ? fs::path() : fs::absolute(log, error);
    files.outputBefore = o_WriteTime(files.output);
    files.logBefore = o_WriteTime(files.log);
    return files;
}

void v_PrintRunFiles(const fs::path& output, const fs::path& log, bool bLogWritten,
                     std::FILE* out) {
    std::fprintf(out, "export file: %s\n", output.c_str());
    std::optional<long> exported;
    if (bLogWritten) {
        std::fprintf(out, "log file: %s\n", log.c_str());
        // The number of entries is taken from the log, so without a written log the count line is
        // left out.
        exported = host_text::on_ExportedEntries(log.string());
    } else if (!log.empty()) {
        // The run goes on without a log it cannot create.
        std::fprintf(out, "log file: none (%s could not be created)\n", log.c_str());
    }
    std::error_code error;
    // The folder is looked for beside the export file under its name without the extension: for
    // /data/out.xml it is /data/media_out.
    const fs::path media = output.parent_path() / ("media_" + output.stem().string());
    if (fs::is_directory(media, error)) {
        std::fprintf(out, "media folder: %s\n", media.c_str());
    }
    if (exported) {
        std::fprintf(out, "entries exported: %ld\n", *exported);
    }
}

// Returns false for a name it does not know and leaves the options as they were, so the caller can
// try the name elsewhere. When a plain option is repeated, the last value stands.
bool b_TakeSessionOption(const std::string& name, const std::string& value,
                         SessionOptions& options) {
    if (name == "--termbase") {
        options.termbase = value;
    } else if (name == "--definition") {
        options.definition = value;
    } else if (name == "--source") {
        v_SplitLanguage(value, options.sourceLang, options.sourceLocale);
    } else if (name == "--target") {
        v_SplitLanguage(value, options.targetLang, options.targetLocale);
    } else if (name == "--name") {
        options.name = value;
    } else if (name == "--description") {
        options.description = value;
    } else {
        return false;
    }
    return true;
}

// A name given as an option wins, even an empty one, because the test is whether the optional is
// set. Next comes the root attribute, then the definition's file name without its extension:
// "defs/Glossary.xml" gives "Glossary". A description has no such last resort and stays empty.
void v_DefaultNameDescription(const CQ_DefinitionFile* definition, SessionOptions& options) {
    if (!options.name) {
        options.name = definition ? definition->co_GetRootAttribute(g_szNameAttribute) : "";
        if (options.name->empty() && !options.definition.empty()) {
            options.name = fs::path(options.definition).stem().string();
        }
    }
    if (!options.description) {
        options.description =
            definition ? definition->co_GetRootAttribute(g_szDescriptionAttribute) : "";
    }
}

bool b_OpenSession(SessionOptions& options, Session& session, std::string& error) {
    // The order matters: registration is ensured first, and a failure there skips opening the
    // termbase and keeps its own error text.
    if (!CQ_ModuleRegistry::sb_EnsureRegistered(error) ||
        !b_OpenTermbase(options.termbase, session.xoTermbase, session.bstrTermbaseName, error)) {
        return false;
    }
    // Fills in a locale just for a language that came without one, so an explicit LANG=LOCALE is
    // kept. The lookup needs the termbase opened above, and its result is written back into the
    // caller's options for hr_HandOver.
    if (!options.sourceLang.empty() && options.sourceLocale.empty()) {
        options.sourceLocale =
            co_IndexLocale(session.xoTermbase, session.bstrTermbaseName, options.sourceLang);
    }
    if (!options.targetLang.empty() && options.targetLocale.empty()) {
        options.targetLocale =
            co_IndexLocale(session.xoTermbase, session.bstrTermbaseName, options.targetLang);
    }
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(kLxExportProgId, &clsid);
    if (FAILED(hr)) {
        // The registry's own explanation is preferred; the general advice to register is used when
        // it has none.
        error = CQ_ModuleRegistry::sco_WhyUnreachable();
        if (error.empty()) {
            error = "the export module is not registered (";
            error.append(host_text::co_HResult(hr)).append("); run lxexport register");
        }
        return false;
    }
    if (FAILED(hr = session.xoExport.CreateInstance(clsid))) {
        error = "cannot create the export object: ";
        error.append(host_text::co_HResult(hr));
        if (const std::string why = CQ_ModuleRegistry::sco_WhyUnreachable(); !why.empty()) {
            error.append(" (").append(why).append(")");
        }
        return false;
    }
    return true;
}

// Each call runs only if the one before it succeeded, so the result is the HRESULT of the first
// failure, or of SetSourceTarget when all went well. The definition parameter is what InitObject
// receives, whereas options.definition is a file path. A name or description that is not set is
// passed as an empty string.
HRESULT hr_HandOver(Session& session, const SessionOptions& options, et_Processing eProcessing,
                    const std::string& definition) {
    // The temporary strings live until the end of the full call expression, so the pointers from
    // GetBSTR stay valid while the callee runs. Do not store such a pointer in a variable first.
    auto bstr = [](const std::string& text) { return host_text::bstr_FromUtf8(text); };
    HRESULT hr = session.xoExport->InitConnection(session.xoTermbase,
                                                  session.bstrTermbaseName.GetBSTR(), eProcessing);
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->InitObject(bstr(definition).GetBSTR());
    }
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->SetDefinitionName(bstr(options.name.value_or("")).GetBSTR());
    }
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->SetDescription(bstr(options.description.value_or("")).GetBSTR());
    }
    if (SUCCEEDED(hr)) {
        hr = session.xoExport->SetSourceTarget(
            bstr(options.sourceLang).GetBSTR(), bstr(options.sourceLocale).GetBSTR(),
            bstr(options.targetLang).GetBSTR(), bstr(options.targetLocale).GetBSTR());
    }
    return hr;
}

}  // namespace host_session
