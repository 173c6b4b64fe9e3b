#include "SystemError.h"

#include <system_error>

#include <basis/CQ_ErrorManager.h>

namespace basis_detail {

std::string system_error_text(const char* action, const CQ_String& path, int nError) {
    return std::string("Cannot ") + action + " \"" + path.co_GetUtf8() +
           "\": " + std::generic_category().message(nError);
}

std::string record_system_error(const char* action, const CQ_String& path, int nError) {
    std::string text = system_error_text(action, path, nError);
    CQ_ErrorManager::spco_Get()->v_SetError(nError, CQ_String(std::string_view(text)));
    return text;
}

bool system_path(const CQ_String& path, std::string& out) {
    if (path.n_Find(u'\0') >= 0) {
        return false;
    }
    out = path.co_GetUtf8();
    return true;
}

}  // namespace basis_detail
