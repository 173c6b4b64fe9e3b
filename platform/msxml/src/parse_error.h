// What a failed load found, and the parse-error object that reports it.
#pragma once

#include <string>

#include "msxml/interfaces.h"

namespace MSXML2::detail {

struct ParseErrorInfo {
    long code = 0;  // 0: the last load succeeded
    std::u16string reason;
    std::u16string sourceLine;
    long line = 0;
    long linePosition = 0;
    long filePosition = 0;
};

IXMLDOMParseErrorPtr make_parse_error(const ParseErrorInfo& info);

}  // namespace MSXML2::detail
