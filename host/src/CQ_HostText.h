#pragma once
// Texts of the host's COM calls: conversions and readable failures.

#include <lxcom/com.h>

#include <optional>
#include <string>

namespace host_text {

_bstr_t bstr_FromUtf8(const std::string& text);

// The description of the calling thread's error information, which it takes; empty when
// there is none. `pSource`, when given, receives the information's source.
std::string co_TakeErrorDescription(std::string* pSource = nullptr);
// "0x80041D59: what the error information says", with the system's text for known codes;
// takes the calling thread's error information.
std::string co_HResult(HRESULT hr);
std::string co_ComError(const _com_error& error);

// The count of the log trailer's last line ("Total number of exported entries: N"); none
// when the log cannot be read.
std::optional<long> on_ExportedEntries(const std::string& logPath);

}  // namespace host_text
