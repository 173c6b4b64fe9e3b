#pragma once
// A module's UI-language switch. Initialised with the module's folder and its language-resource
// name, it loads the resource module "<name><code>.lxrc" of a language from that folder (the
// English one, code "ENU", when the language has none) and answers it as the module's resource
// handle. Without any language module it reports an error through the error manager and the
// module goes on with its own resources.

#include <basis/CQ_UString.h>
#include <mfc/resource_module.h>
#include <mfc/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CQ_UILanguageSwitch {
public:
    CQ_UILanguageSwitch();
    virtual ~CQ_UILanguageSwitch();
    CQ_UILanguageSwitch(const CQ_UILanguageSwitch&) = delete;
    CQ_UILanguageSwitch& operator=(const CQ_UILanguageSwitch&) = delete;

    // Remembers the folder and the name and loads the module of the active UI language.
    void v_Initialize(const CQ_UString& coFolder, const CQ_UString& coName);
    // Follow (or stop following) changes of the active UI language.
    void v_Register();
    void v_Unregister();

    // Loads the module of language `langId` (once per language) and makes it this switch's.
    virtual void vv_SwitchTo(unsigned int langId);

    // The language module in use; the module's own resources (AfxGetInstanceHandle) when none
    // could be loaded.
    HINSTANCE h_GetResourceHandle() const;

private:
    CQ_UString co_ModulePath(const CQ_UString& coCode) const;
    bool b_Load(unsigned int langId, std::string* error);

    mutable std::mutex m_mutex;
    CQ_UString m_coFolder;
    CQ_UString m_coName;
    bool m_bRegistered = false;
    HINSTANCE m_hCurrent = nullptr;
    // Every module loaded stays alive with the switch: other threads may still be reading
    // strings from one that a later switch replaced.
    struct Loaded {
        unsigned int nLanguage;
        CQ_UString coPath;
        std::unique_ptr<const lxmfc::ResourceModule> pModule;
    };
    std::vector<Loaded> m_loaded;
};

// The switch bound to the module's own resource service: switching also makes the language
// module the module's current resource handle (AfxSetResourceHandle).
class CQ_Atl7Switch : public CQ_UILanguageSwitch {
public:
    void vv_SwitchTo(unsigned int langId) override;
};
