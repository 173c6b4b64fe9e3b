#pragma once
// Homonym groups merged reading by reading, offered by the product's kernel object beside
// ILxCommon: a group begins with the pending entry and takes each later reading as
// ILxCommon::MergeConcept would merge it into the group's text, without the group being
// written out and read again for every reading. A kernel without this interface is used
// through MergeConcept alone.

#include <lxcom/com.h>

namespace LXC {

struct ILxConceptGroup : public IUnknown {
    // Merges the reading into the group; on failure the group is as it was.
    virtual HRESULT raw_MergeConcept(BSTR mergeInfo, BSTR entryXml) = 0;
    virtual HRESULT raw_GetXml(BSTR* mergedEntryXml) = 0;

    void MergeConcept(_bstr_t mergeInfo, _bstr_t entryXml);
    _bstr_t GetXml();
};
LXCOM_DEFINE_IID(ILxConceptGroup, "{6F3C2B1E-8D47-4A95-9E0B-2C7D5A1F4E63}")
LXCOM_SMARTPTR_TYPEDEF(ILxConceptGroup);

struct ILxConceptGroups : public IUnknown {
    virtual HRESULT raw_BeginConceptGroup(BSTR pendingEntryXml, ILxConceptGroup** group) = 0;

    ILxConceptGroupPtr BeginConceptGroup(_bstr_t pendingEntryXml);
};
LXCOM_DEFINE_IID(ILxConceptGroups, "{A2E9D04B-5C61-4F3A-B7D8-91E6C3F20A5D}")
LXCOM_SMARTPTR_TYPEDEF(ILxConceptGroups);

}  // namespace LXC

inline void LXC::ILxConceptGroup::MergeConcept(_bstr_t mergeInfo, _bstr_t entryXml) {
    HRESULT hr = raw_MergeConcept(mergeInfo, entryXml);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxConceptGroup>());
    }
}

inline _bstr_t LXC::ILxConceptGroup::GetXml() {
    BSTR result = nullptr;
    HRESULT hr = raw_GetXml(&result);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxConceptGroup>());
    }
    return _bstr_t(result, false);
}

inline LXC::ILxConceptGroupPtr LXC::ILxConceptGroups::BeginConceptGroup(_bstr_t pendingEntryXml) {
    ILxConceptGroup* group = nullptr;
    HRESULT hr = raw_BeginConceptGroup(pendingEntryXml, &group);
    if (FAILED(hr)) {
        _com_issue_errorex(hr, this, lxcom::uuidof<LXC::ILxConceptGroups>());
    }
    return ILxConceptGroupPtr(group, false);
}
