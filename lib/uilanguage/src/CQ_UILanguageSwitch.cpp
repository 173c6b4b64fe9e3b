/*
 * Finds, loads and keeps language-resource modules, and answers the one in use as the resource
 * handle. v_Initialize has to come first, as it sets the folder and name that the paths are built
 * from; after v_Register the language manager calls vv_SwitchTo whenever the language is set.
 * Locks are taken in the order manager, then switch, so no method here calls a locking method of
 * the manager while holding its own mutex.
 */
#include <uilanguage/CQ_UILanguageMgr.h>
#include <uilanguage/CQ_UILanguageSwitch.h>

#include <mfc/resource_module.h>
#include <mfc/resources.h>

#include <basis/CQ_ErrorManager.h>

#include <cerrno>

CQ_UILanguageSwitch::CQ_UILanguageSwitch() = default;

CQ_UILanguageSwitch::~CQ_UILanguageSwitch() {
    v_Unregister();
}

void CQ_UILanguageSwitch::v_Initialize(const CQ_UString& coFolder, const CQ_UString& coName) {
    {
        std::lock_guard lock(m_mutex);
        m_coFolder = coFolder;
        m_coName = coName;
        m_hCurrent = nullptr;
    }
    const unsigned int langId = CQ_UILanguageMgr::spco_GetUILanguageMgr()->n_GetActiveUILanguage();
    std::string error;
    if (!b_Load(langId, &error)) {
        CQ_ErrorManager::spco_Get()->v_SetError(ENOENT, CQ_UString(error));
    }
}

void CQ_UILanguageSwitch::v_Register() {
    {
        std::lock_guard lock(m_mutex);
        if (m_bRegistered) {
            return;
        }
        m_bRegistered = true;
    }
    // Called after the lock above is released: sv_SetActiveUILanguage holds the manager's mutex
    // while it waits for this one, and nesting them the other way round could deadlock.
    CQ_UILanguageMgr::spco_GetUILanguageMgr()->v_Add(this);
}

void CQ_UILanguageSwitch::v_Unregister() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_bRegistered) {
            return;
        }
        m_bRegistered = false;
    }
    CQ_UILanguageMgr::spco_GetUILanguageMgr()->v_Remove(this);
}

void CQ_UILanguageSwitch::vv_SwitchTo(unsigned int langId) {
    // No error text is asked for, so a failed switch reports nothing.
    b_Load(langId, nullptr);
}

HINSTANCE CQ_UILanguageSwitch::h_GetResourceHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hCurrent ? m_hCurrent : AfxGetInstanceHandle();
}

CQ_UString CQ_UILanguageSwitch::co_ModulePath(const CQ_UString& coCode) const {
    std::lock_guard lock(m_mutex);
    CQ_UString coPath = m_coFolder;
    // An empty folder gets no slash, which leaves a relative path. Folder "res", name "Wizard" and
    // code "DEU" give "res/WizardDEU.lxrc".
    if (!coPath.b_IsEmpty() && coPath.u_GetAt(coPath.vn_GetLength() - 1) != u'/') {
        coPath += u'/';
    }
    coPath += m_coName;
    coPath += coCode;
    coPath += u".lxrc";
    return coPath;
}

// The language's own module, else the English one. A module already loaded is used again.
// Without either, `error` tells why the first could not be loaded.
bool CQ_UILanguageSwitch::b_Load(unsigned int langId, std::string* error) {
    std::string firstError;
    for (unsigned int candidate : {langId, CQ_UILanguageMgr::snc_English}) {
        const CQ_UString coCode = CQ_UILanguageMgr::sco_GetLanguageCode(candidate);
        if (coCode.b_IsEmpty()) {
            continue;
        }
        // Built before locking, because co_ModulePath takes the same mutex.
        const CQ_UString coPath = co_ModulePath(coCode);
        std::lock_guard lock(m_mutex);
        for (const Loaded& loaded : m_loaded) {
            // Compared by path, not by language: after another v_Initialize the same language may
            // lie in a different folder.
            if (loaded.coPath == coPath) {
                m_hCurrent = loaded.pModule.get();
                return true;
            }
        }
        std::string loadError;
        std::unique_ptr<const lxmfc::ResourceModule> pModule =
            lxmfc::ResourceModule::LoadFile(coPath.co_GetUtf8(), &loadError);
        if (pModule) {
            // The pointer is read before the move below empties pModule. It stays valid when the
            // vector grows, as only the owning pointers move.
            m_hCurrent = pModule.get();
            m_loaded.push_back({candidate, coPath, std::move(pModule)});
            return true;
        }
        if (firstError.empty()) {
            firstError = loadError;
        }
    }
    std::lock_guard lock(m_mutex);
    m_hCurrent = nullptr;
    if (error) {
        *error = "No UI-language resources: " + firstError;
    }
    return false;
}

void CQ_Atl7Switch::vv_SwitchTo(unsigned int langId) {
    // The base class goes first, so that the handle set next is the one just loaded, or the
    // module's own if loading failed.
    CQ_UILanguageSwitch::vv_SwitchTo(langId);
    AfxSetResourceHandle(h_GetResourceHandle());
}
