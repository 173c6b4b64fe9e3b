// The messages libxml2 and libxslt report on a thread, kept as lines with the stylesheet line
// they concern, and the description made of them for an error.
#pragma once

#include <string>
#include <string_view>

namespace MSXML2::detail {

// One line of a printf-style report (libxslt's, libxml2's generic ones). libxslt announces
// the place of an error in a line of its own ("compilation error: file F line N element E"),
// which is kept for the message that follows it.
void add_report_line(std::string_view line);

// A message that names its own line (0: none), as libxml2's structured errors do.
void add_message(long line, std::string_view text);

// The messages since the last call, as one human-readable text: "line N: message" for those
// that name a stylesheet line, the messages that led to one in parentheses after it, joined
// by "; ". Empty when there was none. Long values are cut short, and so is a long series.
std::string take_description();

// At most `limit` bytes of text (never cutting a UTF-8 sequence), "..." marking a cut: for
// values that go into a description.
std::string excerpt(std::string_view text, std::size_t limit = 200);

}  // namespace MSXML2::detail
