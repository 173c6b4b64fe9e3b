// Reading and writing the registry file: XML through libxml2, written to a temporary file and
// renamed over the old one while a lock file beside it is held.
#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <lxfiles/replace_file.h>

#include "lxcom/error_helpers.h"
#include "lxcom/registry.h"
#include "lxcom/utf.h"

namespace lxcom {

namespace {

// libxml2 handles text as unsigned UTF-8 bytes, so only the pointer type changes here; nothing is
// copied or converted.
const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// present tells a missing attribute from an empty one, since both come back as empty text. The
// libxml2 string is freed here once it has been copied.
std::u16string attribute(xmlNode* node, const char* name, bool& present) {
    xmlChar* value = xmlGetProp(node, xml(name));
    present = value != nullptr;
    if (!value) {
        return {};
    }
    std::u16string text = to_utf16(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool is_element(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, xml(name)) == 0;
}

// Fills key from the children of element and calls itself for nested keys. Other elements, and
// text such as indentation, are passed over. On false, key keeps whatever was read up to that
// point, so read_file has to reset the tree.
bool read_key(xmlNode* element, RegistryKey& key) {
    for (xmlNode* node = element->children; node; node = node->next) {
        bool present = false;
        if (is_element(node, "key")) {
            const std::u16string name = attribute(node, "name", present);
            // create would split a name with a backslash into several levels and would return the
            // parent itself for an empty one, so either makes the whole file unreadable instead of
            // yielding a different tree.
            if (!present || name.empty() || name.find(u'\\') != std::u16string::npos) {
                return false;
            }
            // create returns an existing child when the names match, so sibling elements named Foo
            // and foo merge into one key.
            if (!read_key(node, key.create(name))) {
                return false;
            }
        } else if (is_element(node, "value")) {
            // A missing name is allowed for a value, unlike for a key: it stands for the key's
            // unnamed value, and write_key leaves the attribute out in the same case.
            const std::u16string name = attribute(node, "name", present);
            const std::u16string type = attribute(node, "type", present);
            xmlChar* content = xmlNodeGetContent(node);
            const std::u16string data =
                content ? to_utf16(reinterpret_cast<const char*>(content)) : std::u16string();
            xmlFree(content);
            // set_value replaces by name, so the last of several equal names in the file wins. A
            // type other than dword, or none, reads as a string.
            key.set_value(name, data,
                          type == u"dword" ? RegistryValueType::Dword : RegistryValueType::String);
        }
    }
    return true;
}

// True when the text can stand in an XML file and read back unchanged.
bool storable(std::u16string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        // XML 1.0 has no way to write the other control characters. Refusing the null character
        // also matters to write_key, whose c_str() calls would cut the text there.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            return false;
        }
        if (c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs a low one right after it: D83D DE00 passes as one character
            // and k skips its second half, while D83D at the end or before 0041 is refused.
            if (k + 1 == text.size() || text[k + 1] < 0xDC00 || text[k + 1] > 0xDFFF) {
                return false;
            }
            ++k;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Adds the values of key and then its subkeys, depth first. False means some text was not
// storable; the document is then half built and must be thrown away.
bool write_key(const RegistryKey& key, xmlNode* element) {
    for (const RegistryValue& value : key.values()) {
        if (!storable(value.name) || !storable(value.data)) {
            return false;
        }
        // xmlNewTextChild escapes characters such as & and < in the data. xmlNewChild would read &
        // as the start of an entity, so it serves below only for elements without content.
        xmlNode* node =
            xmlNewTextChild(element, nullptr, xml("value"), xml(to_utf8(value.data).c_str()));
        if (!value.name.empty()) {
            // libxml2 copies the text, so the temporary UTF-8 string may end with the statement.
            xmlSetProp(node, xml("name"), xml(to_utf8(value.name).c_str()));
        }
        if (value.type == RegistryValueType::Dword) {
            xmlSetProp(node, xml("type"), xml("dword"));
        }
    }
    for (const auto& subkey : key.subkeys()) {
        if (!storable(subkey->name())) {
            return false;
        }
        xmlNode* node = xmlNewChild(element, nullptr, xml("key"), nullptr);
        xmlSetProp(node, xml("name"), xml(to_utf8(subkey->name()).c_str()));
        if (!write_key(*subkey, node)) {
            return false;
        }
    }
    return true;
}

// The parser's global state has to be set up before several threads use it; call_once also makes
// late callers wait until the first has finished.
void init_libxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Replaces root with the contents of the file. A missing or blank file is an empty registry and
// succeeds, so a first update can start from nothing. Other failures must stay errors: update
// writes back what it gets here, and a damaged file taken for an empty one would lose its keys.
HRESULT read_file(const std::string& path, RegistryKey& root) {
    root = RegistryKey();
    std::error_code error;
    // exists also returns false when the check itself fails, for instance in a directory that may
    // not be searched; error tells that from a file that is not there.
    if (!std::filesystem::exists(path, error)) {
        return error ? REGDB_E_READREGDB : S_OK;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return REGDB_E_READREGDB;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return S_OK;  // empty file
    }
    init_libxml();
    // No network, no external entities, no DTD: the file is data, never a pointer elsewhere.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), path.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        return REGDB_E_READREGDB;
    }
    xmlNode* top = xmlDocGetRootElement(doc);
    const bool ok = top && is_element(top, "registry") && read_key(top, root);
    xmlFreeDoc(doc);
    if (!ok) {
        root = RegistryKey();
    }
    return ok ? S_OK : REGDB_E_READREGDB;
}

// REGDB_E_WRITEREGDB with error information that names the file and the system's reason.
HRESULT cannot_write(const std::string& path, int failure) {
    // A failure of 0 means no errno was captured; EIO stands in so that the message does not end
    // in a text for success.
    return set_error_info(REGDB_E_WRITEREGDB,
                          to_utf16("the registry file " + path + " cannot be written: " +
                                   std::strerror(failure != 0 ? failure : EIO)));
}

// Builds the complete document in memory before replace_file is called, so text that cannot be
// stored or a failed dump leaves the old file as it was. It takes no lock itself: update calls it
// with the WriteLock held.
HRESULT write_file(const std::string& path, const RegistryKey& root) {
    init_libxml();
    xmlDoc* doc = xmlNewDoc(xml("1.0"));
    xmlNode* top = xmlNewNode(nullptr, xml("registry"));
    // From here the document owns top, and one xmlFreeDoc releases the whole tree.
    xmlDocSetRootElement(doc, top);
    if (!write_key(root, top)) {
        xmlFreeDoc(doc);
        return E_INVALIDARG;
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    // The last argument asks for indentation, which read_key skips when the file is read again.
    // bytes is a separate buffer, so the document can be freed before it is written out.
    xmlDocDumpFormatMemoryEnc(doc, &bytes, &size, "UTF-8", 1);
    xmlFreeDoc(doc);
    if (!bytes) {
        return E_OUTOFMEMORY;
    }

    const lxfiles::FileResult written = lxfiles::replace_file(
        path,
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    xmlFree(bytes);
    return written ? S_OK : cannot_write(path, written.error);
}

// Holds the registry's lock file for one read-modify-write. The in-process mutex orders the
// threads of this process; flock orders processes.
class WriteLock {
public:
    // Takes the mutex first, then the file lock, and waits for both without a time limit. Failure
    // does not throw, so the caller must test held() before going on.
    explicit WriteLock(const std::string& path) : m_guard(mutex()) {
        std::error_code ignored;
        // The lock file needs its directory. An error may be ignored here because the open below
        // then fails as well and supplies the errno to report.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        // The lock has a file of its own because the registry file is replaced by rename: a lock
        // on that file would stay with the old one while another process locked the new.
        m_fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            m_failure = errno;
            return;
        }
        // A signal can interrupt the wait, which is no reason to give up the lock.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // Saved before close, which may change errno.
                m_failure = errno;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    // Runs before m_guard is destroyed, so the file lock is gone by the time another thread of
    // this process gets the mutex.
    ~WriteLock() {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return m_fd >= 0; }
    int failure() const { return m_failure; }

private:
    // One mutex for the process, whatever the path, so updates of different files also wait for
    // each other.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> m_guard;
    int m_fd = -1;
    int m_failure = 0;
};

HRESULT full_path(std::u16string_view keyPath, std::u16string& out) {
    return normalize_key_path(keyPath, out);
}

}  // namespace

// The first variable that is set and not empty decides. With only HOME=/home/u the configuration
// directory is /home/u/.config; with none of them the path is relative to the working directory.
std::string Registry::file_path() {
    if (const char* explicitPath = std::getenv("LX_REGISTRY"); explicitPath && *explicitPath) {
        return explicitPath;
    }
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = std::string(home) + "/.config";
    } else {
        config = ".config";
    }
    return config + "/lexicor/registry.xml";
}

// Needs no lock: the writer renames a complete file into place, so a reader gets either the old
// contents or the new.
HRESULT Registry::read(RegistryKey& root) {
    return read_file(file_path(), root);
}

// change works on a private tree, and nothing is written if it fails or throws. It must not call
// update, set_value, delete_key or delete_value: this thread already holds the mutex, which is not
// recursive.
HRESULT Registry::update(const std::function<HRESULT(RegistryKey& root)>& change) {
    // Fetched once so that lock, read and write concern the same file even if the environment
    // changes meanwhile.
    const std::string path = file_path();
    WriteLock lock(path);
    if (!lock.held()) {
        return cannot_write(path + ".lock", lock.failure());
    }
    RegistryKey root;
    HRESULT hr = read_file(path, root);
    if (FAILED(hr)) {
        return hr;
    }
    try {
        hr = change(root);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    if (FAILED(hr)) {
        return hr;
    }
    // S_FALSE counts as success, so a deletion that found nothing still writes the file, and the
    // caller gets the S_FALSE afterwards.
    const HRESULT written = write_file(path, root);
    return FAILED(written) ? written : hr;
}

// A bad path, an unreadable file, a missing key and a missing value all give nullopt. The file is
// parsed anew on each call.
std::optional<std::u16string> Registry::get_value(std::u16string_view keyPath,
                                                  std::u16string_view name) {
    std::u16string path;
    if (FAILED(full_path(keyPath, path))) {
        return std::nullopt;
    }
    RegistryKey root;
    if (FAILED(read(root))) {
        return std::nullopt;
    }
    const RegistryKey* key = root.find(path);
    const RegistryValue* value = key ? key->value(name) : nullptr;
    if (!value) {
        return std::nullopt;
    }
    return value->data;
}

bool Registry::key_exists(std::u16string_view keyPath) {
    std::u16string path;
    if (FAILED(full_path(keyPath, path))) {
        return false;
    }
    RegistryKey root;
    return SUCCEEDED(read(root)) && root.find(path) != nullptr;
}

HRESULT Registry::set_value(std::u16string_view keyPath, std::u16string_view name,
                            std::u16string_view data, RegistryValueType type) {
    std::u16string path;
    if (FAILED(full_path(keyPath, path))) {
        return E_INVALIDARG;
    }
    return update([&](RegistryKey& root) {
        // Missing levels of the path are created along the way; an existing value of that name is
        // overwritten, type included.
        root.create(path).set_value(name, data, type);
        return S_OK;
    });
}

HRESULT Registry::delete_key(std::u16string_view keyPath) {
    std::u16string path;
    if (FAILED(full_path(keyPath, path))) {
        return E_INVALIDARG;
    }
    // Normalizing has already expanded the hive, so HKCU and HKEY_CURRENT_USER both stop here,
    // while HKCU\Software goes on.
    if (path.find(u'\\') == std::u16string::npos) {
        return E_ACCESSDENIED;  // hives stay
    }
    return update([&](RegistryKey& root) { return root.remove(path) ? S_OK : S_FALSE; });
}

HRESULT Registry::delete_value(std::u16string_view keyPath, std::u16string_view name) {
    std::u16string path;
    if (FAILED(full_path(keyPath, path))) {
        return E_INVALIDARG;
    }
    // The key is looked up, not created, and it stays even when its last value goes.
    return update([&](RegistryKey& root) {
        RegistryKey* key = root.find(path);
        return key && key->remove_value(name) ? S_OK : S_FALSE;
    });
}

}  // namespace lxcom
