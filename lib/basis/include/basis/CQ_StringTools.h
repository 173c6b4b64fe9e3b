#pragma once

#include <basis/CQ_String.h>

// Replacements in a text. An empty search text matches nothing.
class CQ_StringTools {
public:
    // Replaces every occurrence, left to right, without rescanning replaced text.
    static void sv_ReplaceAll(CQ_String& text, std::u16string_view search,
                              std::u16string_view replacement);
    // Replaces the first occurrence at or after nStart; answers its position, or -1.
    static long sn_Replace(CQ_String& text, std::u16string_view search,
                           std::u16string_view replacement, long nStart = 0);
};
