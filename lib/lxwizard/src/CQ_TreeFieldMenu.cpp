// The right click's menu: the termbase definition's fields that fit under the clicked item, and
// deleting the item.
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/menu.h>

namespace {

// TrackPopupMenu answers 0 when the menu is dismissed, so the offers number from 1. The delete
// command sits at the top of the 16-bit range, clear of the offers as long as there are fewer than
// 65535 of them.
enum : UINT { nc_FirstOffer = 1, nc_DeleteCommand = 0xFFFF };

const char16_t* const s_cuzDelete = u"&Delete";

// A missing attribute comes back as a null variant, not a BSTR, and reads as the empty text; an
// index without a locale is stored that way. Callers pass element nodes, as the conversion to an
// element pointer needs.
CQ_UString co_Attribute(MSXML2::IXMLDOMNodePtr xoNode, const char16_t* pcuzName) {
    MSXML2::IXMLDOMElementPtr xoElement = xoNode;
    const _variant_t varValue = xoElement->getAttribute(_bstr_t(pcuzName));
    return varValue.vt == VT_BSTR ? CQ_UString(varValue.bstrVal, SysStringLen(varValue.bstrVal))
                                  : CQ_UString();
}

}  // namespace

void CQ_TreeHandler::v_SetTermbaseDefinition(const CQ_String& coDefinition) {
    // Both lists are emptied before anything is parsed, so an empty or malformed definition leaves
    // no offers from the previous one.
    m_aoIndexes.clear();
    for (auto& aoFields : m_aoFields) {
        aoFields.clear();
    }
    MSXML2::IXMLDOMDocument2Ptr xoDefinition = MSXML2::CreateDOMDocument();
    xoDefinition->Putasync(VARIANT_FALSE);
    if (coDefinition.b_IsEmpty() ||
        xoDefinition->loadXML(_bstr_t(coDefinition.qcuz_Get())) == VARIANT_FALSE) {
        return;
    }
    MSXML2::IXMLDOMElementPtr xoRoot = xoDefinition->GetdocumentElement();
    MSXML2::IXMLDOMNodeListPtr xoIndexes = xoRoot->selectNodes(_bstr_t(u"indexes/index[@name]"));
    for (long i = 0, n = xoIndexes->Getlength(); i < n; ++i) {
        MSXML2::IXMLDOMNodePtr xoIndex = xoIndexes->Getitem(i);
        m_aoIndexes.push_back({co_Attribute(xoIndex, u"name"), co_Attribute(xoIndex, u"locale")});
    }
    static const char16_t* const s_apcuzLevels[] = {
        u"conceptLevel/field[@name]", u"languageLevel/field[@name]", u"termLevel/field[@name]"};
    // The array position is the level: conceptLevel fields land in m_aoFields[0], languageLevel in
    // [1] and termLevel in [2], the same numbers that vco_GetFieldOffers passes to v_Fields.
    for (int nLevel = 0; nLevel < 3; ++nLevel) {
        MSXML2::IXMLDOMNodeListPtr xoFields = xoRoot->selectNodes(_bstr_t(s_apcuzLevels[nLevel]));
        for (long i = 0, n = xoFields->Getlength(); i < n; ++i) {
            m_aoFields[nLevel].push_back(co_Attribute(xoFields->Getitem(i), u"name"));
        }
    }
}

// Builds the menu's entries in display order for one node type; an offer carries the values
// v_ShowItemMenu hands to v_AddItemChild. An offer with an empty name stands for a separator. A
// node type without a case here gets no offers.
std::vector<CQ_TreeHandler::CQ_FieldOffer> CQ_TreeHandler::vco_GetFieldOffers(int nNodeType) const {
    std::vector<CQ_FieldOffer> aoOffers;
    const bool bLogical = (m_nFlags & snc_LogicalFields) != 0;
    // The descriptive fields of a level, with Any Field after them.
    const auto v_Fields = [&](int nLevel, int nFieldType) {
        // The level becomes a one-digit text: level 2 gives u'0' + 2, the string "2".
        const CQ_UString coLevel(std::u16string(1, static_cast<char16_t>(u'0' + nLevel)));
        for (const CQ_UString& coField : m_aoFields[nLevel]) {
            aoOffers.push_back({coField, nFieldType, coLevel, CQ_UString(u"descrip"), {}});
        }
        if (bLogical) {
            aoOffers.push_back({CQ_Variables::sco_AnyField(),
                                CQ_Util::ec_AnyField,
                                coLevel,
                                CQ_UString(u"descrip"),
                                {}});
        }
    };
    switch (nNodeType) {
        case CQ_Util::ec_ConceptLevel: {
            aoOffers.push_back({CQ_Variables::sco_ConceptNumber(),
                                CQ_Util::ec_ConceptNumber,
                                CQ_UString(u"0"),
                                CQ_Variables::sco_Concept(),
                                {}});
            aoOffers.push_back({CQ_Variables::sco_EntryClass(),
                                CQ_Util::ec_EntryClass,
                                CQ_UString(u"0"),
                                CQ_UString(u"system"),
                                {}});
            v_Fields(0, CQ_Util::ec_ConceptField);
            // The blank offer separates the concept's own fields from the languages that can go
            // under it.
            aoOffers.push_back({});
            const CQ_UString coGroup = CQ_Variables::sco_LanguageGrp();
            if (m_nFlags & snc_Placeholders) {
                aoOffers.push_back({CQ_Variables::sco_Source(),
                                    CQ_Util::ec_Language,
                                    CQ_UString(u"1"),
                                    coGroup,
                                    {}});
                aoOffers.push_back({CQ_Variables::sco_Target(),
                                    CQ_Util::ec_Language,
                                    CQ_UString(u"1"),
                                    coGroup,
                                    {}});
            }
            // Only the offers made from the termbase's indexes carry a locale; the placeholders
            // and the logical index leave it empty.
            for (const CQ_Index& coIndex : m_aoIndexes) {
                aoOffers.push_back({coIndex.coName, CQ_Util::ec_Language, CQ_UString(u"1"), coGroup,
                                    coIndex.coLocale});
            }
            if (bLogical) {
                aoOffers.push_back({CQ_Variables::sco_AnyIndex(),
                                    CQ_Util::ec_AnyIndex,
                                    CQ_UString(u"1"),
                                    coGroup,
                                    {}});
            }
            break;
        }
        case CQ_Util::ec_Language:
        case CQ_Util::ec_AnyIndex:
            v_Fields(1, CQ_Util::ec_LanguageField);
            aoOffers.push_back({CQ_Variables::sco_TermItem(),
                                CQ_Util::ec_Term,
                                CQ_UString(u"2"),
                                CQ_Variables::sco_TermGrp(),
                                {}});
            break;
        case CQ_Util::ec_Term:
            v_Fields(2, CQ_Util::ec_TermField);
            break;
        default:
            break;
    }
    // A concept without indexes, placeholders or logical fields ends in the blank offer pushed
    // above; dropping it keeps the menu from closing on a separator.
    while (!aoOffers.empty() && aoOffers.back().coName.b_IsEmpty()) {
        aoOffers.pop_back();
    }
    return aoOffers;
}

void CQ_TreeHandler::v_ShowContextMenu() {
    // GetMessagePos packs screen coordinates into a DWORD. The GET_ macros keep their sign, so a
    // point on a monitor left of the main one stays negative.
    const DWORD nPos = GetMessagePos();
    v_ShowContextMenuAt(POINT{GET_X_LPARAM(nPos), GET_Y_LPARAM(nPos)});
}

void CQ_TreeHandler::v_OnContextMenu(POINT point) {
    if (!m_pTree) {
        return;
    }
    // A request from the keyboard arrives as (-1, -1); other points are taken as screen
    // coordinates of the mouse.
    if (point.x != -1 || point.y != -1) {
        v_ShowContextMenuAt(point);
        return;
    }
    // Without a selection the keys start at the top, as the arrow keys do.
    if (!m_pTree->GetSelectedItem()) {
        m_pTree->SelectItem(m_pTree->GetRootItem());
    }
    const HTREEITEM hItem = m_pTree->GetSelectedItem();
    RECT rect;
    // The selection is always shown: selecting opens the item's parents.
    if (!hItem || !m_pTree->GetItemRect(hItem, &rect, TRUE)) {
        return;
    }
    // The menu opens just below the item's text, at its left edge. GetItemRect answers in client
    // coordinates, while the menu needs screen ones.
    POINT screen{rect.left, rect.bottom};
    m_pTree->ClientToScreen(&screen);
    v_ShowItemMenu(hItem, screen);
}

void CQ_TreeHandler::v_ShowContextMenuAt(POINT screen) {
    POINT point = screen;
    m_pTree->ScreenToClient(&point);
    UINT nHit = 0;
    const HTREEITEM hItem = m_pTree->HitTest(point, &nHit);
    // A click on the row to the right of the text counts too; the indent, the expand button and
    // the empty space below the items give no menu.
    if (hItem && (nHit & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
        v_ShowItemMenu(hItem, screen);
    }
}

void CQ_TreeHandler::v_ShowItemMenu(HTREEITEM hItem, POINT screen) {
    // With neither flag set no entry could result, so no menu is built.
    if (!(m_nFlags & (snc_AddFields | snc_DeleteItems))) {
        return;
    }
    const int nNodeType = static_cast<int>(CQ_Util::sn_GetNodeType(m_pTree->xo_GetItemData(hItem)));
    std::vector<CQ_FieldOffer> aoOffers;
    if (m_nFlags & snc_AddFields) {
        aoOffers = vco_GetFieldOffers(nNodeType);
    }
    CMenu menu;
    menu.CreatePopupMenu();
    for (std::size_t i = 0; i < aoOffers.size(); ++i) {
        if (aoOffers[i].coName.b_IsEmpty()) {
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            // The id is the offer's index plus 1, and separators use up an index too. With a
            // concept number, an entry class, a separator and one language, the language has index
            // 3, gets id 4 and is found again as aoOffers[4 - 1].
            menu.AppendMenu(MF_STRING, nc_FirstOffer + i, aoOffers[i].coName.qcuz_Get());
        }
    }
    // The concept item gets no delete entry. For other items the separator goes in only when
    // offers stand above it.
    if ((m_nFlags & snc_DeleteItems) && nNodeType != CQ_Util::ec_ConceptLevel) {
        if (menu.GetMenuItemCount() > 0) {
            menu.AppendMenu(MF_SEPARATOR);
        }
        menu.AppendMenu(MF_STRING, nc_DeleteCommand, s_cuzDelete);
    }
    if (menu.GetMenuItemCount() == 0) {
        return;
    }
    // The drop highlight marks the clicked item while the menu is open, without moving the
    // selection. It is taken off before the chosen command can change the tree.
    m_pTree->SelectDropTarget(hItem);
    const UINT nCommand = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, m_pTree));
    m_pTree->SelectDropTarget(nullptr);
    if (nCommand == nc_DeleteCommand) {
        v_DeleteItem(hItem);
    } else if (nCommand >= nc_FirstOffer && nCommand < nc_FirstOffer + aoOffers.size()) {
        const CQ_FieldOffer& coOffer = aoOffers[nCommand - nc_FirstOffer];
        v_AddItemChild(coOffer.coName, coOffer.nNodeType, hItem, coOffer.coLevel, coOffer.coElement,
                       coOffer.coLocale);
    }
}
