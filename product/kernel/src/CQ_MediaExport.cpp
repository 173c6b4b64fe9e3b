/*
 * Copies the media files an entry refers to from the termbase store into a folder and rewrites the
 * references to point there. The entry is parsed and its referring elements are collected before
 * anything is changed; then each one in turn has its name cut, its data fetched, its file written
 * and its text replaced. An error ends the run by exception, and files written for earlier
 * references stay in the folder.
 */
#include <lxproduct/kernel/CQ_MediaExport.h>

#include <lxfiles/replace_file.h>
#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/store/CQ_TermbaseStore.h>
#include <lxproduct/store/CQ_TextConversion.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace lxproduct {

namespace {

using et_Kind = CQ_KernelError::et_Kind;

// Collects in document order, parents before children, and goes on below a match, so nested
// references are found too.
void v_CollectReferences(xmlNode* node, std::vector<xmlNode*>& found) {
    if (node->type != XML_ELEMENT_NODE) {
        return;
    }
    if (xmlHasProp(node, reinterpret_cast<const xmlChar*>("multimedia")) != nullptr) {
        found.push_back(node);
    }
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        v_CollectReferences(child, found);
    }
}

bool sb_HasElementChildren(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void v_FailWrite(const std::string& what, int error) {
    throw CQ_KernelError(et_Kind::ec_Failure, what + ": " + std::strerror(error));
}

// Writes the bytes beside their final name and renames them into place.
void v_WriteFile(const std::filesystem::path& folder, const std::string& name,
                 const std::vector<unsigned char>& data) {
    const lxfiles::FileResult written = lxfiles::replace_file(
        folder / name, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    // A failure to create the file is reported against the folder, later failures against the file
    // itself.
    if (written.failed == lxfiles::FileResult::Step::kCreate) {
        v_FailWrite("cannot write into the media folder '" + folder.string() + "'", written.error);
    }
    if (!written) {
        v_FailWrite("cannot write the media file '" + name + "'", written.error);
    }
}

// Makes the media folder when the first file goes into it, so that a run whose entries write no
// media file leaves no empty folder beside the export file.
void v_MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The second test catches a path that exists but is not a folder.
    if (error || !std::filesystem::is_directory(folder)) {
        throw CQ_KernelError(et_Kind::ec_Failure, "cannot make the media folder '" +
                                                      folder.string() + "': " + error.message());
    }
}

}  // namespace

std::string co_MediaFileName(std::string_view reference) {
    // Cuts at the last separator of either kind: "img\fruit/apple.png" gives "apple.png", "dir/"
    // gives an empty name, and a name without a separator stays whole.
    std::size_t cut = reference.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? reference : reference.substr(cut + 1);
    if (name == "." || name == "..") {
        return {};
    }
    return std::string(name);
}

std::u16string co_ExportMedia(std::u16string_view entryXml, std::u16string_view mediaFolder,
                              CQ_TermbaseStore& store) {
    // Most entries refer to no media: a text without the attribute's name cannot hold a
    // reference, and answering it without a parse saves most of an export's media work.
    if (entryXml.find(u"multimedia") == std::u16string_view::npos) {
        return std::u16string(entryXml);
    }
    CQ_XmlDocPtr doc = co_ParseXml(entryXml);
    xmlNode* root = doc != nullptr ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
        throw CQ_KernelError(et_Kind::ec_InvalidArgument, "the entry is not XML");
    }
    std::vector<xmlNode*> references;
    v_CollectReferences(root, references);
    // The word can occur in plain text or in an element's name; the caller then gets its own text
    // back, not a serialized copy.
    if (references.empty()) {
        return std::u16string(entryXml);
    }

    std::filesystem::path folder(co_ToUtf8(mediaFolder));
    std::string folderName = folder.lexically_normal().filename().string();
    // A trailing separator leaves the last path part empty: for "out/media_Glossary/" the name
    // comes from the parent path, which is "out/media_Glossary".
    if (folderName.empty()) {
        folderName = folder.lexically_normal().parent_path().filename().string();
    }

    for (xmlNode* node : references) {
        std::string reference = co_ToUtf8(co_Attribute(node, "multimedia"));
        std::string name = co_MediaFileName(reference);
        if (name.empty()) {
            throw CQ_KernelError(et_Kind::ec_InvalidArgument,
                                 "the media reference '" + reference + "' names no file");
        }
        // The store is asked for the cut name, not for the reference as written, so both lookup
        // and file use the same name.
        std::optional<std::vector<unsigned char>> data = store.co_GetMedia(co_ToUtf16(name));
        if (!data) {
            throw CQ_KernelError(et_Kind::ec_InvalidArgument,
                                 "the termbase holds no media file '" + name + "'");
        }
        // Runs for each reference, but only once the data is in hand; a folder that already exists
        // is no error.
        v_MakeFolder(folder);
        v_WriteFile(folder, name, *data);
        // A folder path without a name of its own, such as the root, leaves just the file name.
        std::string path = folderName.empty() ? name : folderName + "/" + name;
        // An element with child elements keeps its content. Replacing it would free those
        // children, and some may be referring elements still waiting in the list.
        if (!sb_HasElementChildren(node)) {
            // Clears the old text first, because the next call appends. That call takes raw text
            // and escapes it, whereas setting the content directly would read an "&" in a file
            // name as the start of an entity.
            xmlNodeSetContent(node, nullptr);
            xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(path.c_str()));
        }
    }
    return co_SerializeNode(root);
}

}  // namespace lxproduct
