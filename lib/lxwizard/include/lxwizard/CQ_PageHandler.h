#pragma once

#include <basis/CQ_UString.h>
#include <lxwizard/CQ_PageData.h>
#include <msxml/msxml.h>

// Holds the settings object of a wizard run and turns it into, and back from, its XML text.
// The handler owns the object it is given and destroys it through its virtual destructor.
class CQ_PageHandler {
public:
    CQ_PageHandler() = default;
    CQ_PageHandler(const CQ_PageHandler&) = delete;
    CQ_PageHandler& operator=(const CQ_PageHandler&) = delete;
    ~CQ_PageHandler();

    // Takes ownership of the settings object (a CQ_PageData seen through its CQ_DataBase part)
    // and destroys the one held before. A null pointer leaves the handler without data.
    void v_SetPageData(CQ_DataBase* pData);

    // Fills the settings object from a definition's XML text. An empty text (or one of white
    // space only) is a new definition: the settings keep their defaults. Text that is not
    // well-formed XML, or a setting that cannot be read, raises _com_error; the settings read
    // before the failing one keep their new values.
    void v_ReadDataFromObject(const CQ_String& coXml);

    // The settings object, or null before v_SetPageData. Pages and the engine cast it to the
    // concrete settings class.
    const CQ_PageData* pco_GetPageData() const noexcept { return m_pData; }

    // A new DOM document holding the settings under the root element "ExportDefinition"; its
    // xml text is the definition. Raises _com_error when a setting cannot be written.
    MSXML2::IXMLDOMDocumentPtr xo_SaveData2XML();

    // Name of the root element of a written definition.
    static constexpr const char16_t* scuz_RootElement = u"ExportDefinition";

private:
    CQ_PageData* m_pData = nullptr;
};
