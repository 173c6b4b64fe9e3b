#pragma once
// Checks one <conceptGrp> of a termbase source and stores it: entry number, entry class,
// language groups against the declared indexes, terms, media files. The stored entry is the
// source's element with the blank text between its structural elements removed, each language
// element carrying its index's locale, and each media reference replaced by the media file's name.

#include "CQ_MediaSource.h"

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lxproduct {

class CQ_DefinitionBuilder;
class CQ_SourceReader;
class CQ_TermbaseWriter;
struct CQ_SourceDeclarations;

class CQ_EntryImport {
public:
    CQ_EntryImport(const CQ_SourceDeclarations& declarations, CQ_TermbaseWriter& writer,
                   CQ_DefinitionBuilder& definition, const CQ_SourceReader& reader,
                   std::filesystem::path sourceFolder);

    void v_Import(xmlNode* entry);

    std::size_t n_Entries() const { return m_coEntryLines.size(); }
    std::size_t n_IndexTerms() const { return m_nIndexTerms; }
    std::size_t n_MediaFiles() const { return m_coMedia.size(); }
    // The media files read, with their links resolved.
    std::vector<std::string> co_MediaFiles() const;

private:
    void v_RemoveLayout(xmlNode* node);
    std::int64_t n_CheckConcept(xmlNode* entry);
    void v_CheckSystem(xmlNode* system);
    void v_ImportLanguageGroup(xmlNode* group, std::map<std::u16string, long>& languagesSeen);
    void v_CollectFields(xmlNode* group, int level);
    void v_ImportMedia(xmlNode* node);

    const CQ_SourceDeclarations& m_rDeclarations;
    CQ_TermbaseWriter& m_rWriter;
    CQ_DefinitionBuilder& m_rDefinition;
    const CQ_SourceReader& m_rReader;
    CQ_MediaSource m_coMediaSource;
    std::map<std::int64_t, long> m_coEntryLines;                     // entry number -> line
    std::map<std::u16string, std::string> m_coMedia;                 // stored name -> its file
    std::vector<std::pair<std::int64_t, std::u16string>> m_coTerms;  // of the current entry
    std::size_t m_nIndexTerms = 0;
};

}  // namespace lxproduct
