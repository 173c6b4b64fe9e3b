// What a stylesheet may reach: nothing outside itself. Writing files, creating directories,
// reading files and using the network are refused; document('') still gives the stylesheet.
#pragma once

#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>

#include <string>

namespace MSXML2::detail {

// The base URL given to every compiled stylesheet document, so that document('') finds it
// without loading anything.
inline constexpr const char* kStylesheetUrl = "lxmsxml:stylesheet";

// Installs the refusing security preferences as libxslt's defaults (they also guard
// xsl:import and xsl:include) and a document loader that loads nothing.
void install_xslt_security();

// The preferences to give every transformation context.
xsltSecurityPrefsPtr security_prefs() noexcept;

// What a transformation tried and was refused; set through the context's user data.
struct TransformGuard {
    std::string refused;
};

// What the compilation on this thread tried and was refused, cleared by taking it.
std::string take_compile_refusal();

}  // namespace MSXML2::detail
