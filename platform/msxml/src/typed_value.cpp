// Typed values: an element's data type is named by its attribute dt:dt of the namespace
// urn:schemas-microsoft-com:datatypes; its typed value is its text read in that type.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "edit.h"
#include "errors.h"
#include "messages.h"
#include "namespaces.h"
#include "node_base.h"
#include "text.h"

namespace MSXML2::detail {
namespace {

// Selects the branch taken in read_value and write_value; types of one kind differ only in their
// VARTYPE and range.
enum class Kind { String, Boolean, Signed, Unsigned, Real };

// One supported data type. The bounds are read only for the Signed and Unsigned kinds; the other
// kinds leave them at 0. A double holds each 32-bit bound exactly.
struct DataType {
    const char* name;
    Kind kind;
    VARTYPE vt;
    double low;  // range of integer types
    double high;
};

// Names match exactly, including case. "int" is a second name for i4 and "float" for r8. A new
// integer row also needs a case in the VARTYPE switch of read_value, or its number lands in ulVal.
constexpr DataType kDataTypes[] = {
    {"string", Kind::String, VT_BSTR, 0, 0},
    {"boolean", Kind::Boolean, VT_BOOL, 0, 0},
    {"i1", Kind::Signed, VT_I1, -128.0, 127.0},
    {"i2", Kind::Signed, VT_I2, -32768.0, 32767.0},
    {"i4", Kind::Signed, VT_I4, -2147483648.0, 2147483647.0},
    {"int", Kind::Signed, VT_I4, -2147483648.0, 2147483647.0},
    {"ui1", Kind::Unsigned, VT_UI1, 0.0, 255.0},
    {"ui2", Kind::Unsigned, VT_UI2, 0.0, 65535.0},
    {"ui4", Kind::Unsigned, VT_UI4, 0.0, 4294967295.0},
    {"r4", Kind::Real, VT_R4, 0, 0},
    {"r8", Kind::Real, VT_R8, 0, 0},
    {"float", Kind::Real, VT_R8, 0, 0},
};

const DataType* find_type(std::string_view name) {
    for (const DataType& type : kDataTypes) {
        if (name == type.name) {
            return &type;
        }
    }
    return nullptr;
}

// Matches the namespace URI and the local name, so the prefix used in the document does not
// matter. An attribute without a namespace is skipped before its href would be read.
xmlAttrPtr type_attribute(xmlNodePtr element) {
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (attr->ns && chars(attr->name) == "dt" && chars(attr->ns->href) == kDataTypesNamespace) {
            return attr;
        }
    }
    return nullptr;
}

// xmlNodeGetContent allocates a copy that belongs to the caller, so it is freed once the string
// holds the text.
std::string attribute_value(xmlAttrPtr attr) {
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return result;
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void unreadable(std::string_view text, const DataType& type) {
    raise(E_FAIL, "Error parsing '" + excerpt(text) + "' as " + type.name + " datatype.");
}

_variant_t read_value(const std::string& text, const DataType& type) {
    const std::string_view value = trim(text);
    _variant_t result;
    switch (type.kind) {
        case Kind::String:
            return _variant_t(to_bstr(text));
        case Kind::Boolean:
            if (value == "1" || value == "true") {
                return _variant_t(true);
            }
            if (value == "0" || value == "false") {
                return _variant_t(false);
            }
            unreadable(text, type);
        case Kind::Signed:
        case Kind::Unsigned: {
            std::string_view digits = value;
            if (!digits.empty() && digits.front() == '+') {
                digits.remove_prefix(1);
            }
            std::int64_t number = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
                static_cast<double>(number) < type.low || static_cast<double>(number) > type.high) {
                unreadable(text, type);
            }
            result.vt = type.vt;
            switch (type.vt) {
                case VT_I1:
                    result.cVal = static_cast<CHAR>(number);
                    break;
                case VT_I2:
                    result.iVal = static_cast<SHORT>(number);
                    break;
                case VT_I4:
                    result.lVal = static_cast<LONG>(number);
                    break;
                case VT_UI1:
                    result.bVal = static_cast<BYTE>(number);
                    break;
                case VT_UI2:
                    result.uiVal = static_cast<USHORT>(number);
                    break;
                default:
                    result.ulVal = static_cast<ULONG>(number);
                    break;
            }
            return result;
        }
        case Kind::Real: {
            double number = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
                unreadable(text, type);
            }
            result.vt = type.vt;
            if (type.vt == VT_R4) {
                result.fltVal = static_cast<FLOAT>(number);
            } else {
                result.dblVal = number;
            }
            return result;
        }
    }
    unreadable(text, type);
}

// The value written in the type's own spelling.
std::string write_value(const _variant_t& value, const DataType& type) {
    switch (type.kind) {
        case Kind::String:
            return variant_to_utf8(value);
        case Kind::Boolean: {
            _variant_t flag;
            flag.ChangeType(VT_BOOL, &value);
            return flag.boolVal != VARIANT_FALSE ? "1" : "0";
        }
        case Kind::Signed:
        case Kind::Unsigned: {
            _variant_t real;
            real.ChangeType(VT_R8, &value);
            const double number = real.dblVal;
            if (std::isnan(number) || number < type.low || number > type.high ||
                number != std::trunc(number)) {
                raise(DISP_E_OVERFLOW,
                      std::string("The value does not fit the data type ") + type.name + ".");
            }
            return std::to_string(static_cast<std::int64_t>(number));
        }
        case Kind::Real: {
            _variant_t real;
            real.ChangeType(VT_R8, &value);
            char buffer[64];
            const auto [end, error] =
                type.vt == VT_R4
                    ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(real.dblVal))
                    : std::to_chars(buffer, buffer + sizeof buffer, real.dblVal);
            if (error != std::errc()) {
                raise(E_FAIL, "The number cannot be written.");
            }
            return std::string(buffer, end);
        }
    }
    return std::string();
}

// The element's data type; nullptr for an unknown name, which raises where it is read.
const DataType* element_type(xmlNodePtr element, std::string& name) {
    xmlAttrPtr attr = type_attribute(element);
    if (!attr) {
        return find_type("string");
    }
    name = attribute_value(attr);
    return find_type(name);
}

}  // namespace

// Answers the attribute's text as it stands, even when the name is not in the table. A node that
// is no element, or an element without the attribute, gives VT_NULL.
_variant_t NodeBase::data_type() {
    xmlAttrPtr attr = m_node->type == XML_ELEMENT_NODE ? type_attribute(m_node) : nullptr;
    if (!attr) {
        _variant_t none;
        none.vt = VT_NULL;
        return none;
    }
    return _variant_t(to_bstr(attribute_value(attr)));
}

void NodeBase::put_data_type(const _bstr_t& nameText) {
    if (m_node->type != XML_ELEMENT_NODE) {
        raise(E_FAIL, "Only an element can be given a data type.");
    }
    const std::string name = to_utf8(nameText);
    if (name.empty()) {
        if (xmlAttrPtr attr = type_attribute(m_node)) {
            detach(doc(), reinterpret_cast<xmlNodePtr>(attr));
            tree()->touch();
        }
        return;
    }
    if (!find_type(name)) {
        raise(E_INVALIDARG, "The data type '" + name + "' is not supported.");
    }
    const xmlChar* uri = reinterpret_cast<const xmlChar*>(kDataTypesNamespace);
    xmlNsPtr ns = xmlSearchNsByHref(doc(), m_node, uri);
    if (!ns) {
        ns = xmlNewNs(m_node, uri, reinterpret_cast<const xmlChar*>("dt"));
    }
    if (!ns) {
        // "dt" is declared on this element for another namespace.
        ns = xmlNewNs(m_node, uri, reinterpret_cast<const xmlChar*>("dt0"));
    }
    if (!ns) {
        raise(E_FAIL, "The data-type namespace cannot be declared.");
    }
    if (xmlAttrPtr attr = type_attribute(m_node)) {
        set_attribute_value(attr, name);
    } else {
        xmlNewNsProp(m_node, ns, reinterpret_cast<const xmlChar*>("dt"), xml_chars(name));
    }
    tree()->touch();
}

_variant_t NodeBase::typed_value() {
    if (m_node->type != XML_ELEMENT_NODE) {
        return node_value();
    }
    std::string name;
    const DataType* type = element_type(m_node, name);
    if (!type) {
        raise(E_NOTIMPL, "The data type '" + name + "' is not supported.");
    }
    xmlChar* content = xmlNodeGetContent(m_node);
    const std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return read_value(text, *type);
}

void NodeBase::put_typed_value(const _variant_t& value) {
    if (m_node->type != XML_ELEMENT_NODE) {
        put_node_value(value);
        return;
    }
    std::string name;
    const DataType* type = element_type(m_node, name);
    if (!type) {
        raise(E_NOTIMPL, "The data type '" + name + "' is not supported.");
    }
    put_text(to_bstr(write_value(value, *type)));
}

}  // namespace MSXML2::detail
