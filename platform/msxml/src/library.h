// Set-up of libxml2 and libxslt, and the messages they report.
#pragma once

#include <string>

namespace MSXML2::detail {

// Initialises both libraries once per process (security preferences, the document loader that
// loads nothing, the extension functions) and routes the calling thread's libxml2 messages to
// the capture below instead of standard error.
void ensure_library();

// The messages libxml2 and libxslt reported on this thread since the last call, joined by
// "; " and without trailing line breaks.
std::string take_messages();

// Adds a message to this thread's capture.
void capture_message(const char* text);

// The same for printf-style reports, in the form libxml2 and libxslt call error functions.
void capture_formatted(void* context, const char* format, ...);

}  // namespace MSXML2::detail
