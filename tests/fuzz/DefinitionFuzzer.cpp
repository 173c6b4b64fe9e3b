// Fuzz target: an export definition's text of any bytes is read or refused with a _com_error,
// never anything else, and what was read is written as a definition that reads back to itself.

#include <definition/CQ_ExportData.h>
#include <lxwizard/CQ_PageHandler.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void v_Fault(const char* what) {
    std::fprintf(stderr, "definition fault: %s\n", what);
    std::abort();
}

std::u16string co_Written(CQ_PageHandler& handler) {
    const _bstr_t text = handler.xo_SaveData2XML()->Getxml();
    return std::u16string(static_cast<const OLECHAR*>(text), text.length());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CQ_UString text =
        CQ_UString::sco_FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    CQ_PageHandler handler;
    handler.v_SetPageData(new CQ_ExportData);
    try {
        handler.v_ReadDataFromObject(text);
    } catch (const _com_error&) {
        return 0;  // refused: the settings read so far are not used
    }
    std::u16string written;
    try {
        written = co_Written(handler);
    } catch (const _com_error&) {
        return 0;  // a setting that a definition cannot hold is refused on writing
    }
    CQ_PageHandler again;
    again.v_SetPageData(new CQ_ExportData);
    try {
        again.v_ReadDataFromObject(CQ_UString(written));
    } catch (const _com_error&) {
        v_Fault("a written definition cannot be read again");
    }
    if (co_Written(again) != written) {
        v_Fault("a written definition reads back to other settings");
    }
    return 0;
}
