#pragma once
// The product's user-interface language: which language the windows and messages speak. The
// active language comes from the process's locale (LC_ALL, then LC_MESSAGES, then LANG), as a
// Windows language identifier (1033 English, 1031 German, ...); English when none is set or the
// language is unknown.

#include <basis/CQ_UString.h>

#include <mutex>
#include <string_view>
#include <vector>

class CQ_UILanguageSwitch;

class CQ_UILanguageMgr {
public:
    static constexpr unsigned int snc_English = 1033;

    static const CQ_UILanguageMgr* spco_GetUILanguageMgr();

    unsigned int n_GetActiveUILanguage() const;

    // Makes `langId` the active language and switches every registered switch to it.
    static void sv_SetActiveUILanguage(unsigned int langId);

    // The code that names a language's resource module ("ENU", "DEU", ...); empty when the
    // language is unknown.
    static CQ_UString sco_GetLanguageCode(unsigned int langId);
    // The language of a POSIX locale name ("de_DE.UTF-8" -> 1031); English for "C", "POSIX",
    // an empty name or an unknown language.
    static unsigned int sn_GetLanguageOfLocale(std::string_view locale);

private:
    friend class CQ_UILanguageSwitch;
    CQ_UILanguageMgr();

    void v_Add(CQ_UILanguageSwitch* pSwitch) const;
    void v_Remove(CQ_UILanguageSwitch* pSwitch) const;

    mutable std::mutex m_mutex;
    mutable unsigned int m_nActive;
    mutable std::vector<CQ_UILanguageSwitch*> m_switches;
};
