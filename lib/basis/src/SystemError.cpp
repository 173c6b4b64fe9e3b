/*
 * Turns a failed file operation into one readable message, stores it with an error code in the
 * error manager and hands the same text back to the caller. The two recording functions differ in
 * the code they store: the system's own error number, or the file class's code for a sharing
 * conflict.
 */
#include "SystemError.h"

#include <system_error>

#include <basis/CQ_ErrorManager.h>
#include <basis/CQ_File.h>

namespace basis_detail {

std::string system_error_text(const char* action, const CQ_String& path, int nError) {
    // The generic category reads nError as an errno value, so action "open", path a.txt and ENOENT
    // give: Cannot open "a.txt": No such file or directory.
    return std::string("Cannot ") + action + " \"" + path.co_GetUtf8() +
           "\": " + std::generic_category().message(nError);
}

std::string record_system_error(const char* action, const CQ_String& path, int nError) {
    std::string text = system_error_text(action, path, nError);
    CQ_ErrorManager::spco_Get()->v_SetError(nError, CQ_String(std::string_view(text)));
    return text;
}

std::string record_sharing_violation(const CQ_String& path) {
    std::string text = "Cannot open \"" + path.co_GetUtf8() + "\": the file is open elsewhere";
    CQ_ErrorManager::spco_Get()->v_SetError(CQ_File::snc_ErrorSharingViolation,
                                            CQ_String(std::string_view(text)));
    return text;
}

bool system_path(const CQ_String& path, std::string& out) {
    const std::u16string_view units = path.vw_Get();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == u'\0') {
            return false;
        }
        // A high surrogate passes only with a low one right behind it: D83D DE00 is stepped over
        // as one character, while D83D at the end or DE00 alone falls to the next branch and
        // refuses the path, leaving out untouched.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            ++i;  // a surrogate pair
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return false;
        }
    }
    out = path.co_GetUtf8();
    return true;
}

}  // namespace basis_detail
