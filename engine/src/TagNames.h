#pragma once

#include <lxcom/com.h>

// Translation of the entry format's element names between their long form ("conceptGrp") and
// the short form ("cG") on which the kernel object evaluates filters.
_bstr_t co_ShortenTagNames(const _bstr_t& bstrXml);
_bstr_t co_ExpandTagNames(const _bstr_t& bstrXml);
