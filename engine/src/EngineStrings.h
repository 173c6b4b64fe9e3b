#pragma once

#include <ctime>

#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <msxml/msxml.h>
#include <resources/resource.h>

// The engine's texts: strings of the active UI language's table, the log's time format and
// the text of a COM error.
namespace engine_strings {

CQ_UString co_Load(UINT nId);
// A string whose "%d" takes an entry number.
CQ_UString co_FormatEntry(UINT nId, long nEntry);
// Why a COM error happened: its description, or the system's text for its code.
CQ_UString co_ErrorReason(const _com_error& error);
// The log line for an entry that an error kept out of the export file.
CQ_UString co_FormatDroppedEntry(long nEntry, const _com_error& error);
// The log line for an error that ended the run.
CQ_UString co_FormatError(const _com_error& error);
// "%d/%m/%Y %H:%M:%S" in local time.
CQ_UString co_FormatLogTime(std::time_t tTime);
// Raises E_POINTER (the entry document has no document element) with the parser's reason for
// an entry text that is empty or does not parse.
[[noreturn]] void v_RaiseEntryNotParsed(MSXML2::IXMLDOMDocument2Ptr& xoEntry);
// Raises hr with error information whose description is coDescription, so the host that
// receives the HRESULT can also read why.
[[noreturn]] void v_RaiseWithDescription(HRESULT hr, const CQ_UString& coDescription);

}  // namespace engine_strings
