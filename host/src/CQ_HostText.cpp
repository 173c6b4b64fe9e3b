/*
 * Turns HRESULTs, COM exceptions and the end of an export log into what the user reads. Both
 * failure paths meet in co_Describe, which puts the code first and the best explanation at hand
 * after it. Reading the thread's error information also clears it, so a failure has to be
 * described once, before another COM call can replace that information.
 */
#include "CQ_HostText.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace host_text {
namespace {

std::string co_Code(HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return code;
}

// A given description wins over the system's message. A message equal to the bare code is dropped,
// so the text never reads "0x80041D59: 0x80041D59".
std::string co_Describe(HRESULT hr, const std::string& description) {
    std::string text = co_Code(hr);
    const std::string message = _com_error(hr).ErrorMessage();
    if (!description.empty()) {
        text += ": " + description;
    } else if (message != text) {
        text += ": " + message;
    }
    return text;
}

}  // namespace

_bstr_t bstr_FromUtf8(const std::string& text) {
    return _bstr_t(lxcom::to_utf16(text).c_str());
}

std::string co_TakeErrorDescription(std::string* pSource) {
    std::string description;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        // GetDescription and GetSource hand over strings that the caller must free; a null BSTR
        // has length 0 and becomes an empty string.
        const auto take = [](BSTR text) {
            std::string value =
                lxcom::to_utf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
            SysFreeString(text);
            return value;
        };
        BSTR text = nullptr;
        if (SUCCEEDED(info->GetDescription(&text))) {
            description = take(text);
        }
        if (BSTR source = nullptr; pSource && SUCCEEDED(info->GetSource(&source))) {
            *pSource = take(source);
        }
        info->Release();
    }
    return description;
}

std::string co_HResult(HRESULT hr) {
    return co_Describe(hr, co_TakeErrorDescription());
}

std::string co_ComError(const _com_error& error) {
    return co_Describe(error.Error(),
                       lxcom::to_utf8(static_cast<const OLECHAR*>(error.Description())));
}

std::optional<long> on_ExportedEntries(const std::string& logPath) {
    std::ifstream in(logPath, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // Joins byte pairs as UTF-16, low byte first: 0x34 0x00 gives '4'. An odd last byte is
    // dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    // The last line that ends in a number.
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n' || text[end - 1] == u' ')) {
        --end;
    }
    // For "entries: 42\r\n", end stops after the 2 and start walks back to the 4, giving 42.
    // Without a digit there, start stays at end.
    std::size_t start = end;
    while (start > 0 && text[start - 1] >= u'0' && text[start - 1] <= u'9') {
        --start;
    }
    if (start == end) {
        return std::nullopt;
    }
    return std::stol(lxcom::to_utf8(std::u16string_view(text).substr(start, end - start)));
}

}  // namespace host_text
