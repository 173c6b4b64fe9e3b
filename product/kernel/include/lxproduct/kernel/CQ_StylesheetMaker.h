#pragma once
// The stylesheets the kernel object makes from a field tree (a "Tree" of "Node" items, as the
// export wizard keeps it): the field selection of a partial export, which keeps the checked
// fields of each level in the entry's own form, and the custom format, which writes every
// checked item in tree order with the texts the user gave it.

#include <functional>
#include <string>
#include <string_view>

namespace lxproduct {

enum class et_StylesheetMode {
    ec_FieldSelection = 2,  // partial export (and the order stage of custom exports)
    ec_CustomFormat = 3,    // custom export, type 290, and every preview
    ec_CustomMarkup = 5,    // custom export, type 291
};

// The element of a descriptive field named in the tree ("descrip" unless the termbase
// definition says otherwise); empty answers count as "descrip".
using CQ_FieldElementLookup = std::function<std::u16string(std::u16string_view fieldName)>;

// Raises CQ_KernelError (invalid argument) for a mode other than 2, 3 and 5 and for a tree that
// is not well-formed or whose document element is not "Tree".
std::u16string co_MakeStylesheet(std::u16string_view fieldTreeXml, int mode,
                                 const CQ_FieldElementLookup& fieldElement = {});

// An XPath 1.0 string literal whose value is exactly the text, whatever quotes it holds.
std::u16string co_XPathLiteral(std::u16string_view text);

}  // namespace lxproduct
