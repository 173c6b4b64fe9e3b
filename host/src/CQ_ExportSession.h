#pragma once
// What the export and wizard subcommands share: the termbase opened through the product's
// object, the locale of a language's index, the failure of the source and target check told
// as the options it needs, and the files a run wrote, reported to the user.

#include <lxcom/com.h>
#include <lxexport/ILxExport.h>
#include <lxproduct/ILxTermbase.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

class CQ_DefinitionFile;

namespace host_session {

// The COM runtime, for as long as a subcommand drives the module.
class ComScope {
public:
    ComScope() { CoInitialize(nullptr); }
    ~ComScope() { CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

// What a subcommand holds while it drives the module. The runtime is the base, so it ends only
// after the objects are released.
struct Session : ComScope {
    ILxTermbasePtr xoTermbase;
    _bstr_t bstrTermbaseName;
    ILxExportPtr xoExport;
};

// The options of every subcommand that drives the module.
struct SessionOptions {
    std::string termbase;
    std::string definition;
    std::string sourceLang, sourceLocale, targetLang, targetLocale;
    std::optional<std::string> name, description;
};

// Takes the option `name` ("--termbase", "--definition", "--source", "--target", "--name" or
// "--description") with its value into `options`; false for any other name.
bool b_TakeSessionOption(const std::string& name, const std::string& value,
                         SessionOptions& options);

// Fills a definition name and description not given on the command line from those the
// definition file keeps (`definition` may be null: a new definition); a name kept nowhere is
// the file's name without its extension.
void v_DefaultNameDescription(const CQ_DefinitionFile* definition, SessionOptions& options);

// Makes sure the module and the product's objects are registered, opens the termbase, fills an
// empty locale of a language given from that language's index, and creates the export object.
// False with `error` set to what the user reads.
bool b_OpenSession(SessionOptions& options, Session& session, std::string& error);

// Hands the opened termbase, the definition text, the options' name and description and the
// languages of the placeholders to the session's export object, for the pages or run that
// eProcessing chooses; the first failure's HRESULT.
HRESULT hr_HandOver(Session& session, const SessionOptions& options, et_Processing eProcessing,
                    const std::string& definition);

// Opens the termbase file through the product's termbase object. False with `error` set
// ("PATH: cannot be opened as a termbase: " and the termbase object's reason) when it cannot
// be opened.
bool b_OpenTermbase(const std::string& path, ILxTermbasePtr& xoTermbase, _bstr_t& bstrName,
                    std::string& error);

// The locale of an index of the termbase, asked of the product's kernel object; empty when it
// cannot be told.
std::string co_IndexLocale(ILxTermbase* pTermbase, const _bstr_t& bstrName,
                           const std::string& language);

// Why the source and target check failed, naming the options to give: a definition that uses
// a language placeholder needs both languages. `definition` may be null (a new definition).
std::string co_SourceTargetFailure(const CQ_DefinitionFile* definition,
                                   const std::string& sourceLang, const std::string& targetLang);

// The last write time of a file; none when there is no file.
std::optional<std::filesystem::file_time_type> o_WriteTime(const std::filesystem::path& path);
// Whether a run wrote the file: it exists and is not left unchanged from before the run.
bool b_WrittenByThisRun(const std::filesystem::path& path,
                        const std::optional<std::filesystem::file_time_type>& before);

// The files of a run, as the user reads them: the export file, the log (or why there is none),
// the media folder and the count of exported entries.
struct RunFiles {
    std::filesystem::path output;
    std::filesystem::path log;  // empty: the definition names none
    std::optional<std::filesystem::file_time_type> outputBefore;
    std::optional<std::filesystem::file_time_type> logBefore;
};
RunFiles co_RunFilesBefore(const std::string& output, const std::string& log);
// Prints the export file and what else the run wrote: the log when bLogWritten (else why there
// is none), the media folder and the count of exported entries.
void v_PrintRunFiles(const std::filesystem::path& output, const std::filesystem::path& log,
                     bool bLogWritten, std::FILE* out = stdout);

}  // namespace host_session
