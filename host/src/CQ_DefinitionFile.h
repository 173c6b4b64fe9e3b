#pragma once
// An export definition file as the export subcommand reads it: parsed whole or refused (without
// external entities or network), its "Output" and "Log" replaceable, and handed on as text
// with its internal DTD subset.

#include <memory>
#include <string>

struct _xmlDoc;

// The root attributes that keep the definition's name and description in its file.
inline constexpr char g_szNameAttribute[] = "Name";
inline constexpr char g_szDescriptionAttribute[] = "Description";

class CQ_DefinitionFile {
public:
    CQ_DefinitionFile();
    ~CQ_DefinitionFile();
    CQ_DefinitionFile(const CQ_DefinitionFile&) = delete;
    CQ_DefinitionFile& operator=(const CQ_DefinitionFile&) = delete;

    // False with `error` ("FILE:LINE: ...") when the file cannot be read or is not a definition.
    bool b_Load(const std::string& path, std::string& error);
    // The same for a definition's text; `origin` names it in errors.
    bool b_LoadText(const std::string& text, std::string& error,
                    const std::string& origin = "the definition");

    // The text of the root's child `key`; empty when there is none.
    std::string co_GetValue(const char* key) const;
    // Replaces the text of the root's child `key`, adding the child when it is missing.
    void v_SetValue(const char* key, const std::string& value);

    // The root element's attribute `name`, which the module's reader passes over: the file
    // keeps the definition's name and description there. Empty when there is none.
    std::string co_GetRootAttribute(const char* name) const;
    void v_SetRootAttribute(const char* name, const std::string& value);

    // The definition as XML text (its internal subset and root element, without a declaration).
    std::string co_GetText() const;

    // Whether the definition needs the source or the target language given: it is sorted by
    // that placeholder index, or its field tree names the placeholder.
    bool b_NeedsLanguage(const char* placeholder) const;

private:
    std::unique_ptr<_xmlDoc, void (*)(_xmlDoc*)> m_doc;
};
