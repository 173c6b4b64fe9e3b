/*
 * Replaces one or all occurrences of a text inside a CQ_String, leaving it untouched when the
 * search text is empty or not found.
 */
#include <basis/CQ_StringTools.h>

#include <string>

void CQ_StringTools::sv_ReplaceAll(CQ_String& text, std::u16string_view search,
                                   std::u16string_view replacement) {
    if (search.empty()) {
        return;
    }
    // Built beside the text, so search and replacement may point into it.
    const std::u16string_view source = text.vw_Get();
    std::u16string out;
    long count = 0;
    std::size_t from = 0;
    for (std::size_t at = source.find(search); at != std::u16string_view::npos;
         at = source.find(search, from)) {
        if (count == 0) {
            out.reserve(source.size());
        }
        out.append(source.substr(from, at - from));
        out.append(replacement);
        // The search resumes behind the match in the source, so replacements are not searched
        // again and matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
        from = at + search.size();
        ++count;
    }
    if (count > 0) {
        out.append(source.substr(from));
        text.v_Set(std::u16string_view(out));
    }
}

// Replaces the first match at or after nStart and returns its position, or -1 if nothing changed.
long CQ_StringTools::sn_Replace(CQ_String& text, std::u16string_view search,
                                std::u16string_view replacement, long nStart) {
    if (search.empty()) {
        return -1;
    }
    const long at = text.n_Find(search, nStart);
    if (at < 0) {
        return -1;
    }
    const std::u16string copy(replacement);  // the replacement may point into the text
    text.v_Replace(at, static_cast<long>(search.size()), copy);
    return at;
}
