// Set-up of libxml2 and libxslt, and the messages they report.
#pragma once

#include <libxml/xmlerror.h>

#include <string>

namespace MSXML2::detail {

// Initialises both libraries once per process: security preferences, the document loader that
// loads nothing, the extension functions, and libxslt's report function.
void ensure_library();

// While it lives, the calling thread's libxml2 reports go to the capture below instead of
// standard error; the handlers the thread had are restored after, so other users of libxml2
// in the process keep theirs.
class CaptureScope {
public:
    CaptureScope();
    ~CaptureScope();
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    void* m_genericContext;
    xmlGenericErrorFunc m_generic;
    void* m_structuredContext;
    xmlStructuredErrorFunc m_structured;
};

// The messages libxml2 and libxslt reported on this thread since the last call, as one
// human-readable text ("line N: message; ..."; see messages.h); empty when there was none.
std::string take_messages();

// The same for printf-style reports, in the form libxml2 and libxslt call error functions.
void capture_formatted(void* context, const char* format, ...);

}  // namespace MSXML2::detail
