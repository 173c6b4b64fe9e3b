/*
 * Turns an XML source into a new termbase in two passes over the same file. The first collects and
 * checks the indexes, entry classes and filters, so that these may stand after the entries that
 * need them; the second writes them and then imports the entries one by one. Everything goes to a
 * temporary file that replaces the target as nearly the last step, so an error or a stop before
 * that leaves the old target as it was.
 */
#include <lxproduct/store/CQ_TermbaseImporter.h>

#include "CQ_DefinitionBuilder.h"
#include "CQ_EntryImport.h"
#include "CQ_SourceDeclarations.h"
#include "CQ_SourceReader.h"
#include "CQ_TemporaryTermbase.h"

#include <lxproduct/store/CQ_IndexCollator.h>
#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TermbaseWriter.h>
#include <lxproduct/store/CQ_TextConversion.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

namespace lxproduct {

namespace {

// A filter kept between the two passes. By the time it is stored, its id is unique among the
// filters, its name is trimmed and not empty, and its definition has passed sb_IsCondition.
struct CQ_Filter {
    std::int64_t n_Id;
    std::u16string co_Name;
    std::u16string co_Definition;
};

// Strips only the four white space characters of XML, so a no-break space stays. For " ab " first
// is 1 and the last kept position is 2, which gives the length 2 - 1 + 1 = 2.
std::u16string co_Trimmed(std::u16string text) {
    std::size_t first = text.find_first_not_of(u" \t\r\n");
    // Text of white space only has no first position, and substr would throw on npos.
    if (first == std::u16string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u" \t\r\n") - first + 1);
}

void sv_IgnoreXmlError(void*, xmlErrorPtr) {}

// True when the condition compiles and runs on a skeleton entry (every element of the entry
// format once, so that predicates run too) with $source and $target bound: an unknown function
// or variable is refused here, with the line, and not entry by entry at export.
bool sb_IsCondition(std::u16string_view expression) {
    CQ_XmlDocPtr empty = co_ParseXml(
        u"<conceptGrp><concept>1</concept><system type=\"entryClass\">1</system>"
        u"<descripGrp><descrip type=\"x\">x</descrip></descripGrp><languageGrp>"
        u"<language type=\"x\" lang=\"x\"/><termGrp><term>x</term><descripGrp>"
        u"<descrip type=\"x\">x</descrip></descripGrp></termGrp></languageGrp></conceptGrp>");
    xmlXPathContext* context = xmlXPathNewContext(empty.get());
    if (context == nullptr) {
        throw CQ_StoreError("out of memory");
    }
    // The importer's own message says what is wrong; libxml2's would go to standard error.
    context->error = &sv_IgnoreXmlError;
    // Relative paths start at the conceptGrp element, so "descripGrp/descrip[@type='x']" finds a
    // node and its predicate is really run.
    context->node = xmlDocGetRootElement(empty.get());
    // The context takes over the variable's value and frees it with itself.
    xmlXPathRegisterVariable(context, reinterpret_cast<const xmlChar*>("source"),
                             xmlXPathNewCString(""));
    xmlXPathRegisterVariable(context, reinterpret_cast<const xmlChar*>("target"),
                             xmlXPathNewCString(""));
    CQ_QuietXmlErrors coQuiet;
    // The converted string lives until the end of this statement, long enough for the evaluation.
    // Only a null result, a failure to compile or run, is a refusal: a condition that is false for
    // the skeleton, or that yields a number or a node set, still passes.
    xmlXPathObject* result = xmlXPathEvalExpression(
        reinterpret_cast<const xmlChar*>(co_ToUtf8(expression).c_str()), context);
    xmlXPathFreeContext(context);
    xmlXPathFreeObject(result);
    return result != nullptr;
}

// The first pass: the declarations, wherever they stand; entries are only stepped over, but the
// whole file is parsed, so a malformed file is refused before anything is written.
void v_ReadDeclarations(CQ_SourceReader& reader, CQ_SourceDeclarations& declarations,
                        std::vector<CQ_Filter>& filters, std::u16string& name,
                        const std::function<void()>& checkStop) {
    xmlNode* root = reader.p_ReadRoot();
    // The line and the name are taken before the loop, because moving the reader on may invalidate
    // the root node.
    long rootLine = xmlGetLineNo(root);
    name = co_Trimmed(co_Attribute(root, "name"));
    if (name.empty()) {
        reader.v_Fail(rootLine, "<termbase> needs the attribute name");
    }
    // These maps remember where an id was first declared. Filters and entry classes are numbered
    // separately, so filter 5 and entry class 5 can coexist.
    std::map<std::int64_t, long> filterLines;
    std::map<std::int64_t, long> classLines;
    for (std::string element = reader.co_NextTopLevel(); !element.empty();
         element = reader.co_NextTopLevel()) {
        checkStop();
        // Taken before p_Expand reads the subtree, so that messages point at the element itself.
        long line = reader.n_Line();
        // Entries are not expanded in this pass, which saves building their trees twice.
        if (element == "conceptGrp") {
            continue;
        }
        xmlNode* node = reader.p_Expand();
        if (element == "index") {
            std::u16string indexName = co_Trimmed(co_Attribute(node, "name"));
            std::u16string locale = co_Trimmed(co_Attribute(node, "locale"));
            if (indexName.empty() || locale.empty()) {
                reader.v_Fail(line, "<index> needs the attributes name and locale");
            }
            // The index is added only further down, so a hit here is an earlier declaration.
            if (declarations.pco_FindIndex(indexName) != nullptr) {
                reader.v_Fail(line, "the index '" + co_ToUtf8(indexName) + "' is declared twice");
            }
            if (!CQ_IndexCollator::sb_IsLanguageTag(locale)) {
                reader.v_Fail(line, "the locale '" + co_ToUtf8(locale) +
                                        "' is not a language tag such as EN-US");
            }
            // The 0 holds the place of the store id, which the second pass fills in when the
            // writer has added the index.
            declarations.co_Indexes.push_back({indexName, locale, 0});
        } else if (element == "entryClass") {
            std::u16string idText = co_Attribute(node, "id");
            std::optional<std::int64_t> id = co_ParseIdentifier(idText);
            std::u16string className = co_Trimmed(co_Attribute(node, "name"));
            if (!id || className.empty()) {
                reader.v_Fail(line,
                              "<entryClass> needs a number from 1 to 2147483647 as id and a name");
            }
            if (!classLines.emplace(*id, line).second) {
                reader.v_Fail(line, "the entry class " + std::to_string(*id) +
                                        " is declared twice (first on line " +
                                        std::to_string(classLines[*id]) + ")");
            }
            declarations.co_EntryClasses.emplace(*id, className);
        } else if (element == "filter") {
            std::optional<std::int64_t> id = co_ParseIdentifier(co_Attribute(node, "id"));
            std::u16string filterName = co_Trimmed(co_Attribute(node, "name"));
            // Trimming lets the condition stand on an indented line of its own in the source.
            std::u16string definition = co_Trimmed(co_NodeText(node));
            if (!id || filterName.empty()) {
                reader.v_Fail(line,
                              "<filter> needs a number from 1 to 2147483647 as id and a name");
            }
            if (!filterLines.emplace(*id, line).second) {
                reader.v_Fail(line, "the filter " + std::to_string(*id) +
                                        " is declared twice (first on line " +
                                        std::to_string(filterLines[*id]) + ")");
            }
            if (definition.empty() || !sb_IsCondition(definition)) {
                reader.v_Fail(line, "the filter '" + co_ToUtf8(filterName) +
                                        "' is not an XPath 1.0 condition: '" +
                                        co_ToUtf8(definition) + "'");
            }
            filters.push_back({*id, filterName, definition});
        } else {
            // An unknown element stops the import, so a misspelt declaration is not silently lost.
            reader.v_Fail(line, "unexpected element <" + element +
                                    "> (a termbase holds index, entryClass, filter and "
                                    "conceptGrp elements)");
        }
    }
}

// Compares device and inode, so links and different spellings of a path are recognised. A path
// that cannot be examined counts as different, which lets a target that does not exist yet pass.
bool sb_IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The termbase takes the place of the target: that must not be a file the import reads.
void v_RefuseInputAsTarget(const std::string& input, const char* what,
                           const std::string& termbasePath) {
    if (sb_IsSameFile(input, termbasePath)) {
        throw CQ_StoreError("the termbase '" + termbasePath + "' would replace " + what + " '" +
                            input + "' (they are the same file); give the termbase another name");
    }
}

}  // namespace

// The order of steps matters: refuse the source as target, check the declarations, fill and close
// the temporary file, check the media files, put the file in place, and clean up last.
CQ_ImportSummary CQ_TermbaseImporter::sco_Import(const std::string& sourcePath,
                                                 const std::string& termbasePath,
                                                 const std::function<bool()>& stop) {
    // An empty stop function means that the import cannot be stopped. Once the temporary file
    // exists, the exception also unwinds through its destructor, which removes it.
    auto checkStop = [&] {
        if (stop && stop()) {
            throw CQ_ImportStopped("the import of '" + sourcePath + "' was stopped; '" +
                                   termbasePath + "' was not written");
        }
    };
    v_RefuseInputAsTarget(sourcePath, "its source", termbasePath);
    CQ_SourceDeclarations declarations;
    std::vector<CQ_Filter> filters;
    std::u16string name;
    {
        // The reader only moves forward, so this one is closed at the end of the block and the
        // second pass opens the source again.
        CQ_SourceReader reader(sourcePath);
        v_ReadDeclarations(reader, declarations, filters, name, checkStop);
    }

    // Made only after the first pass has accepted the source. It is declared outside the try block
    // and so outlives the writer that fills it.
    CQ_TemporaryTermbase temporary(termbasePath);
    CQ_ImportSummary summary;
    try {
        CQ_DefinitionBuilder definition;
        std::vector<std::string> mediaFiles;
        {
            // The inner block destroys the writer before v_PutInPlace, which requires that the
            // file has been written and closed.
            CQ_TermbaseWriter writer(temporary.co_Path());
            writer.v_SetName(name);
            for (CQ_SourceIndex& index : declarations.co_Indexes) {
                // The store id goes back into the declarations before CQ_EntryImport is given
                // them.
                index.n_StoreId = writer.n_AddIndex(index.co_Name, index.co_Locale);
                definition.v_AddIndex(index.co_Name, index.co_Locale);
            }
            for (const auto& [id, className] : declarations.co_EntryClasses) {
                writer.v_AddEntryClass(id, className);
                definition.v_AddEntryClass(id, className);
            }
            for (const CQ_Filter& filter : filters) {
                writer.v_AddFilter(filter.n_Id, filter.co_Name, filter.co_Definition);
            }

            CQ_SourceReader reader(sourcePath);
            // Moves the new reader to the root so that top-level elements can follow; the name is
            // already known from the first pass.
            reader.p_ReadRoot();
            std::filesystem::path folder = std::filesystem::path(sourcePath).parent_path();
            CQ_EntryImport entries(declarations, writer, definition, reader, folder);
            for (std::string element = reader.co_NextTopLevel(); !element.empty();
                 element = reader.co_NextTopLevel()) {
                checkStop();
                // Declarations were handled in the first pass and are stepped over here.
                if (element == "conceptGrp") {
                    entries.v_Import(reader.p_Expand());
                }
            }
            // CQ_EntryImport also holds the definition builder, so the definition is built only
            // after the last entry.
            writer.v_SetDefinition(definition.co_Build(name));
            writer.v_Commit();
            summary = {entries.n_Entries(), declarations.co_Indexes.size(), entries.n_IndexTerms(),
                       entries.n_MediaFiles()};
            mediaFiles = entries.co_MediaFiles();
        }
        // The media files are known only once the entries have been read, but the check still
        // comes before the rename that would replace one of them.
        for (const std::string& file : mediaFiles) {
            v_RefuseInputAsTarget(file, "its media file", termbasePath);
        }
        // The last point at which a stop can keep the old target.
        checkStop();
        temporary.v_PutInPlace();
        // Only now, when every input has been read: a file of such a name may be one of them.
        mediaFiles.push_back(sourcePath);
        CQ_TemporaryTermbase::sv_RemoveLeftovers(termbasePath, mediaFiles);
    } catch (const std::filesystem::filesystem_error& e) {
        // Gives file system errors the same type as the other failures. CQ_StoreError and
        // CQ_ImportStopped pass through unchanged.
        throw CQ_StoreError("cannot write the termbase '" + termbasePath +
                            "': " + e.code().message());
    }
    return summary;
}

}  // namespace lxproduct
