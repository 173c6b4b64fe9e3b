/*
 * A page handler is given recording page data, and the tests check when and how it passes XML to
 * that data. Reading parses the text and hands the root element to the data in read mode; saving
 * builds a document and hands over its root in write mode. The handler owns the data and destroys
 * it, so the tests keep only a plain pointer for inspection and a counter that lives outside the
 * data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <lxutil/CQ_Util.h>
#include <lxwizard/CQ_PageHandler.h>

namespace {

// Page data that records the calls it receives and its own destruction.
class RecordingData : public CQ_PageData {
public:
    // The counter belongs to the test, so it can still be read after this object has been
    // destroyed.
    explicit RecordingData(int* pnDestroyed) : m_pnDestroyed(pnDestroyed) {}
    ~RecordingData() override { ++*m_pnDestroyed; }

    void vv_Serialize(int nMode, MSXML2::IXMLDOMElementPtr xoElement) override {
        m_vnModes.push_back(nMode);
        // The name is copied into a string at once, because the returned temporary is gone at the
        // end of the statement.
        m_coRootName = static_cast<const OLECHAR*>(xoElement->GetnodeName());
        // Only writing adds something, so the saved document has a child element to compare while
        // reading leaves the element as it was.
        if (nMode == CQ_Util::snc_SerializeWrite) {
            CQ_UString coValue(u"written");
            CQ_Util::sv_SerializeItem(xoElement, nMode, CQ_UString(u"Key"), coValue);
        }
    }

    std::vector<int> m_vnModes;
    std::u16string m_coRootName;

private:
    int* m_pnDestroyed;
};

TEST(PageData, SerializeTakesTheFirstSlotOfTheVirtualTable) {
    // In the Itanium C++ ABI a pointer to a virtual member function holds 1 + the byte offset
    // of its slot.
    auto pmf = &CQ_PageData::vv_Serialize;
    std::ptrdiff_t nValue = 0;
    // Only the first word of the member pointer is copied; that is where the slot is encoded. The
    // first slot has offset 0 and gives 1, while a slot 16 bytes further on would give 17.
    std::memcpy(&nValue, &pmf, sizeof nValue);
    EXPECT_EQ(nValue, 1);
    EXPECT_TRUE(std::has_virtual_destructor_v<CQ_PageData>);
    EXPECT_TRUE(std::is_empty_v<CQ_DataBase>);
    // The base has no virtual functions, so deleting through a pointer to it would not reach the
    // derived destructor. The handler has to destroy its data as CQ_PageData.
    EXPECT_FALSE(std::is_polymorphic_v<CQ_DataBase>);
}

TEST(PageHandler, OwnsItsDataAndDestroysItThroughTheVirtualDestructor) {
    int nDestroyed = 0;
    {
        CQ_PageHandler oHandler;
        EXPECT_EQ(oHandler.pco_GetPageData(), nullptr);
        auto* pFirst = new RecordingData(&nDestroyed);
        // The data is handed over through the plain base type, yet the handler must return the
        // same object as page data.
        CQ_DataBase* pBase = pFirst;
        oHandler.v_SetPageData(pBase);
        EXPECT_EQ(oHandler.pco_GetPageData(), pFirst);
        // Replacing the data destroys the first object, which makes one. The end of the scope
        // destroys the handler and with it the second.
        oHandler.v_SetPageData(new RecordingData(&nDestroyed));
        EXPECT_EQ(nDestroyed, 1) << "the data it held before is destroyed";
    }
    EXPECT_EQ(nDestroyed, 2);
}

TEST(PageHandler, ReadsThroughTheDocumentElementInTheReadingDirection) {
    // The counter is declared before the handler because the data's destructor still increments it
    // while the handler is being destroyed.
    int nDestroyed = 0;
    CQ_PageHandler oHandler;
    auto* pData = new RecordingData(&nDestroyed);
    oHandler.v_SetPageData(pData);
    // The root may have any name; reading does not insist on the one that saving writes.
    oHandler.v_ReadDataFromObject(CQ_UString(u"<AnyName><Key>x</Key></AnyName>"));
    EXPECT_EQ(pData->m_vnModes, std::vector<int>{CQ_Util::snc_SerializeRead});
    EXPECT_EQ(pData->m_coRootName, u"AnyName");
}

TEST(PageHandler, EmptyDefinitionKeepsTheDefaults) {
    int nDestroyed = 0;
    CQ_PageHandler oHandler;
    auto* pData = new RecordingData(&nDestroyed);
    oHandler.v_SetPageData(pData);
    // Empty text and text of white space alone count as no definition: no error is raised and the
    // data is not called.
    oHandler.v_ReadDataFromObject(CQ_UString());
    oHandler.v_ReadDataFromObject(CQ_UString(u" \r\n"));
    EXPECT_TRUE(pData->m_vnModes.empty());
}

TEST(PageHandler, MalformedDefinitionRaisesWithADescription) {
    int nDestroyed = 0;
    CQ_PageHandler oHandler;
    auto* pData = new RecordingData(&nDestroyed);
    oHandler.v_SetPageData(pData);
    try {
        oHandler.v_ReadDataFromObject(CQ_UString(u"<ExportDefinition><Output>"));
        FAIL() << "no error";
    } catch (const _com_error& e) {
        EXPECT_TRUE(FAILED(e.Error()));
        EXPECT_GT(e.Description().length(), 0u);
    }
    // The error comes before the data is called, so a broken definition cannot leave it half read.
    EXPECT_TRUE(pData->m_vnModes.empty());
}

TEST(PageHandler, SavesUnderTheRootElementInTheWritingDirection) {
    int nDestroyed = 0;
    CQ_PageHandler oHandler;
    auto* pData = new RecordingData(&nDestroyed);
    oHandler.v_SetPageData(pData);
    MSXML2::IXMLDOMDocumentPtr xoDocument = oHandler.xo_SaveData2XML();
    EXPECT_EQ(pData->m_vnModes, std::vector<int>{CQ_Util::snc_SerializeWrite});
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->GetdocumentElement();
    EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(xoRoot->Getxml())),
              u"<ExportDefinition xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
              u"<Key>written</Key></ExportDefinition>");
}

TEST(PageHandler, WithoutDataReadingAndSavingRaise) {
    CQ_PageHandler oHandler;
    // The XML is well formed, so the error can only come from the missing data and not from
    // parsing.
    EXPECT_THROW(oHandler.v_ReadDataFromObject(CQ_UString(u"<a/>")), _com_error);
    EXPECT_THROW(oHandler.xo_SaveData2XML(), _com_error);
}

}  // namespace
