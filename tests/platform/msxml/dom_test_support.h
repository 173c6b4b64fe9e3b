// Helpers for the DOM tests: loading text, reading texts as UTF-8, expecting COM errors.
#pragma once

#include <gtest/gtest.h>
#include <lxcom/utf.h>
#include <msxml/msxml.h>

#include <string>

namespace dom_test {

inline constexpr const char16_t* kXslNamespaces =
    u"xmlns:xsl='http://www.w3.org/1999/XSL/Transform'";

inline std::string u8(const _bstr_t& text) {
    const OLECHAR* units = text;
    return lxcom::to_utf8(std::u16string_view(units ? units : u"", text.length()));
}

// A document holding text, which must be well-formed.
inline MSXML2::IXMLDOMDocument2Ptr load(const char16_t* text) {
    MSXML2::IXMLDOMDocument2Ptr document = MSXML2::CreateDOMDocument();
    document->Putasync(VARIANT_FALSE);
    EXPECT_EQ(document->loadXML(text), VARIANT_TRUE) << u8(document->GetparseError()->Getreason());
    return document;
}

// The HRESULT that call raises as _com_error; S_OK when it raises nothing.
template <class Call>
HRESULT error_of(Call&& call) {
    try {
        call();
    } catch (const _com_error& error) {
        return error.Error();
    }
    return S_OK;
}

// The description of the _com_error that call raises; empty when it raises nothing.
template <class Call>
std::string description_of(Call&& call) {
    try {
        call();
    } catch (const _com_error& error) {
        return u8(error.Description());
    }
    return std::string();
}

}  // namespace dom_test
