#pragma once
// Popup menus: a list of commands shown at a point until the user picks one or leaves it.
// TrackPopupMenu runs the menu's own loop; with TPM_RETURNCMD it answers the picked command's
// id (0 when none was picked), otherwise it answers whether one was picked and sends it to the
// owner window as WM_COMMAND afterwards (posted, as Windows does).

#include <mfc/window.h>

#include <string>
#include <vector>

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    BOOL CreatePopupMenu();
    // Appends a command (MF_STRING, with MF_GRAYED or MF_CHECKED) or a separator. "&" marks
    // the letter that picks the command from the keyboard.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char16_t* lpszNewItem = nullptr);
    UINT GetMenuItemCount() const { return static_cast<UINT>(m_items.size()); }

    // Shows the menu with its top left corner at the screen point (x, y).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect = nullptr);

private:
    struct Item {
        UINT flags = 0;
        UINT_PTR id = 0;
        std::u16string text;
    };
    bool m_bCreated = false;
    std::vector<Item> m_items;
};
