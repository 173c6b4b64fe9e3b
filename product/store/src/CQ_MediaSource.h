#pragma once
// The media files that a termbase source refers to. A reference is a path relative to the
// source file's folder, and it is read only when it leads, after every symbolic link, to a
// regular file inside that folder: a source can never make the importer read (and a later
// export write out) /etc/passwd, a file of /proc, a device or a FIFO.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace lxproduct {

class CQ_MediaSource {
public:
    // Why a reference is refused; the caller adds the source file and the line.
    class CQ_Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Raises CQ_StoreError when the folder cannot be resolved.
    explicit CQ_MediaSource(const std::filesystem::path& sourceFolder);

    // The file that the reference names, with every link resolved. Raises CQ_Refused for an
    // absolute reference, or a file that does not exist or lies outside the folder.
    std::filesystem::path co_Resolve(const std::string& reference) const;

    // The bytes of a resolved file. Raises CQ_Refused for anything but a regular file, without
    // ever blocking on a FIFO or a device.
    std::vector<unsigned char> co_Read(const std::filesystem::path& file) const;

private:
    std::filesystem::path m_coFolder;  // as given, for messages
    std::string m_coResolvedFolder;    // with its links resolved, ending in '/'
};

}  // namespace lxproduct
