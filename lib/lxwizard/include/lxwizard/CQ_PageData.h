#pragma once

#include <msxml/msxml.h>

// The wizard library's base classes of a wizard's settings object.
//
// CQ_DataBase is an empty class without a virtual table; the page handler receives the settings
// object as a pointer to this part. CQ_PageData adds the virtual table with, in this slot order,
// the serialise operation and the virtual destructor, through which the page handler destroys
// the object it owns.

class CQ_DataBase {};

class CQ_PageData : public CQ_DataBase {
public:
    CQ_PageData() = default;
    CQ_PageData(const CQ_PageData&) = default;
    CQ_PageData& operator=(const CQ_PageData&) = default;

    // Exchanges the settings with the children of xoElement, in the direction nMode names
    // (CQ_Util::snc_SerializeRead or CQ_Util::snc_SerializeWrite). Raises _com_error when a
    // setting cannot be exchanged.
    virtual void vv_Serialize(int nMode, MSXML2::IXMLDOMElementPtr xoElement) = 0;
    virtual ~CQ_PageData() = default;
};
