/*
 * Makes binary sort keys with ICU, so that comparing the bytes of two keys orders their terms as
 * the locale does. The constructor turns the stored locale into an ICU identifier and opens a
 * collator, which the object holds until it is destroyed. Keys from different locales or collator
 * versions are not comparable.
 */
#include <lxproduct/store/CQ_IndexCollator.h>

#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TextConversion.h>

#include <unicode/ucol.h>
#include <unicode/uloc.h>

namespace lxproduct {

namespace {

// "EN-US" -> "en_US": ICU reads language tags with hyphens; stored locales may use underscores.
std::string co_IcuLocaleId(std::u16string_view locale, UErrorCode& status) {
    std::string tag = co_ToUtf8(locale);
    for (char& c : tag) {
        if (c == '_') {
            c = '-';
        }
    }
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &status);
    // ICU stops at the first part it cannot read and still reports success, so a tag counts as
    // valid only when it was read to its end: "en-US" must give 5.
    if (U_SUCCESS(status) && parsed != static_cast<int32_t>(tag.size())) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
    }
    return id;
}

}  // namespace

CQ_IndexCollator::CQ_IndexCollator(std::u16string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::string id = co_IcuLocaleId(locale, status);
    if (U_FAILURE(status)) {
        throw CQ_StoreError("'" + co_ToUtf8(locale) +
                            "' is not a locale (a language tag such as EN-US)");
    }
    // A locale without collation data of its own sorts by the root collation (a warning).
    m_pCollator = ucol_open(id.c_str(), &status);
    if (U_FAILURE(status)) {
        throw CQ_StoreError("no collation for locale '" + co_ToUtf8(locale) +
                            "': " + u_errorName(status));
    }
}

CQ_IndexCollator::~CQ_IndexCollator() {
    ucol_close(m_pCollator);
}

std::vector<unsigned char> CQ_IndexCollator::co_SortKey(std::u16string_view term) const {
    // A first guess at the size: a term of 5 units gets 5 * 4 + 16 = 36 bytes.
    std::vector<unsigned char> key(term.size() * 4 + 16);
    auto length = static_cast<int32_t>(term.size());
    int32_t needed = ucol_getSortKey(m_pCollator, term.data(), length, key.data(),
                                     static_cast<int32_t>(key.size()));
    // ICU returns the size it needs even when the buffer is too small, so the second call fits.
    if (needed > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(needed));
        needed = ucol_getSortKey(m_pCollator, term.data(), length, key.data(), needed);
    }
    // Cuts the unused rest. The length includes the closing zero byte, which stays in the key.
    key.resize(static_cast<std::size_t>(needed));
    return key;
}

std::string CQ_IndexCollator::co_Version() const {
    // ICU changes this version whenever sort keys of the collator may change.
    UVersionInfo version{};
    ucol_getVersion(m_pCollator, version);
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(version, text);
    return text;
}

bool CQ_IndexCollator::sb_IsLanguageTag(std::u16string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    co_IcuLocaleId(locale, status);
    // An empty text passes the parse, with 0 of 0 characters read, so it is excluded separately.
    return U_SUCCESS(status) && !locale.empty();
}

}  // namespace lxproduct
