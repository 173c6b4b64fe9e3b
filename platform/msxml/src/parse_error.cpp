/*
 * Presents the outcome of a load as a COM object. Its getters answer from a private copy of the
 * ParseErrorInfo, so an object already handed out keeps its values when the caller's structure is
 * filled again.
 */
#include "parse_error.h"

#include "com_object.h"

namespace MSXML2::detail {
namespace {

class ParseErrorObject final : public ComObject<IXMLDOMParseError> {
public:
    explicit ParseErrorObject(const ParseErrorInfo& info) : m_info(info) {}

    long GeterrorCode() override { return m_info.code; }
    // ParseErrorInfo records no address, so this is empty for each error.
    _bstr_t Geturl() override { return _bstr_t(); }
    _bstr_t Getreason() override { return _bstr_t(m_info.reason.c_str()); }
    _bstr_t GetsrcText() override { return _bstr_t(m_info.sourceLine.c_str()); }
    long Getline() override { return m_info.line; }
    long Getlinepos() override { return m_info.linePosition; }
    long Getfilepos() override { return m_info.filePosition; }

private:
    ParseErrorInfo m_info;
};

}  // namespace

IXMLDOMParseErrorPtr make_parse_error(const ParseErrorInfo& info) {
    return ParseErrorObject::attach(new ParseErrorObject(info));
}

}  // namespace MSXML2::detail
