/*
 * Holds the process-wide active UI language and tells the registered switches when it is set. The
 * single manager is made on first use and takes its starting language from the environment; later
 * changes to the environment have no effect. One mutex guards both the language and the list of
 * switches. It is not recursive, so a vv_SwitchTo override must not call back into the manager's
 * locking methods.
 */
#include <uilanguage/CQ_UILanguageMgr.h>
#include <uilanguage/CQ_UILanguageSwitch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "language_table.h"

namespace {

// The POSIX order of the variables that name the language of messages.
unsigned int n_LanguageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=de_DE
            // gives English.
            return CQ_UILanguageMgr::sn_GetLanguageOfLocale(value);
        }
    }
    return CQ_UILanguageMgr::snc_English;
}

}  // namespace

CQ_UILanguageMgr::CQ_UILanguageMgr() : m_nActive(n_LanguageFromEnvironment()) {}

const CQ_UILanguageMgr* CQ_UILanguageMgr::spco_GetUILanguageMgr() {
    static const CQ_UILanguageMgr manager;
    return &manager;
}

unsigned int CQ_UILanguageMgr::n_GetActiveUILanguage() const {
    std::lock_guard lock(m_mutex);
    return m_nActive;
}

void CQ_UILanguageMgr::sv_SetActiveUILanguage(unsigned int langId) {
    const CQ_UILanguageMgr* manager = spco_GetUILanguageMgr();
    // Held while switching, so that no switch unregisters (and dies) in between.
    std::lock_guard lock(manager->m_mutex);
    // Stored as given, even when the table has no such identifier; the switches' loading then
    // falls back to English.
    manager->m_nActive = langId;
    for (CQ_UILanguageSwitch* pSwitch : manager->m_switches) {
        pSwitch->vv_SwitchTo(langId);
    }
}

CQ_UString CQ_UILanguageMgr::sco_GetLanguageCode(unsigned int langId) {
    for (const auto& language : uilanguage_detail::sac_Languages) {
        if (language.langId == langId) {
            return CQ_UString(language.code);
        }
    }
    return CQ_UString();
}

unsigned int CQ_UILanguageMgr::sn_GetLanguageOfLocale(std::string_view locale) {
    // "ll_CC.charset@modifier": only the language part counts.
    const std::size_t end = locale.find_first_of("_.@");
    // Without a separator end is npos and the whole name is kept. "pt_BR.UTF-8" gives "pt" and so
    // 1046.
    std::string language(locale.substr(0, end));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& known : uilanguage_detail::sac_Languages) {
        if (known.posix == language) {
            return known.langId;
        }
    }
    return snc_English;
}

void CQ_UILanguageMgr::v_Add(CQ_UILanguageSwitch* pSwitch) const {
    std::lock_guard lock(m_mutex);
    if (std::find(m_switches.begin(), m_switches.end(), pSwitch) == m_switches.end()) {
        m_switches.push_back(pSwitch);
    }
}

void CQ_UILanguageMgr::v_Remove(CQ_UILanguageSwitch* pSwitch) const {
    std::lock_guard lock(m_mutex);
    // Once this returns, the manager no longer holds a pointer to the switch.
    std::erase(m_switches, pSwitch);
}
