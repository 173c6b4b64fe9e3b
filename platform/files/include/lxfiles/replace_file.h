#pragma once
// A file replaced whole: written under a temporary name in the target's folder, synced, given
// the permissions of the regular file it replaces (or those of any new file: a link standing in
// its place is replaced, not followed), renamed over the target, and the folder synced, so that
// a reader, a failure or a power loss leaves the old file or the new one. No step changes
// process-wide state such as the umask.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lxfiles {

// The step that failed, with its errno.
struct FileResult {
    enum class Step { kNone, kCreate, kWrite, kReplace };
    Step failed = Step::kNone;
    int error = 0;

    explicit operator bool() const { return failed == Step::kNone; }
};

// Writes `bytes` in place of the file at `path` (or as a new file); the temporary file,
// ".NAME.XXXXXX" beside it, is removed on failure.
FileResult replace_file(const std::filesystem::path& path, std::string_view bytes);

// Creates a new file named `stem` followed by six random letters and digits, open for reading
// and writing, with the permissions any new file gets (0666 less the umask). Answers the file
// descriptor and sets `path`, or -1 with errno set.
int create_unique_file(const std::string& stem, std::string& path);

// The letters and length of the random part that unique names carry.
inline constexpr std::string_view kRandomLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::size_t kRandomLength = 6;
std::string random_suffix();

// Syncs the folder that holds `file`, after a rename into it; a folder that cannot be synced
// (some file systems refuse) is left to the system's own write-back.
void sync_folder(const std::string& file);

}  // namespace lxfiles
