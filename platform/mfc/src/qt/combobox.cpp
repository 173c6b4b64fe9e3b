// Combo boxes: drop-down lists and editable combo boxes with item data.
#include <mfc/combobox.h>
#include <mfc/styles.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "controls.h"

namespace lxmfc {
namespace {

// Item data has a role of its own, apart from the roles Qt uses for the text and look of an item.
constexpr int kItemDataRole = Qt::UserRole + 1;

// Adds the Windows rules to QComboBox: sorted insertion, a selection that stays put when items are
// added, and wrapping searches. User changes reach the parent as notifications, while the methods
// that change the box from code block its signals first.
class ComboBox : public QComboBox, public ControlWidget {
public:
    ComboBox(HWND__& window, DWORD style, QWidget* parent)
        : QComboBox(parent), m_window(window), m_sorted((style & CBS_SORT) != 0) {
        // The low two bits hold the kind of combo box as a number, so they are compared as a
        // whole; all kinds but the plain list can be edited.
        setEditable((style & 0x3) != CBS_DROPDOWNLIST);
        // Otherwise Qt would add the typed text as a new item when the user presses Enter.
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(12);
        // Only a change the user makes notifies; the program's own calls block signals.
        connect(this, &QComboBox::currentIndexChanged, this,
                [this] { m_window.NotifyParent(CBN_SELCHANGE); });
        if (isEditable()) {
            // Unlike textChanged, textEdited fires only for typing, so setting the text from code
            // does not notify.
            connect(lineEdit(), &QLineEdit::textEdited, this,
                    [this] { m_window.NotifyParent(CBN_EDITCHANGE); });
        }
    }

    void SetWindowText(const QString& text) override {
        const QSignalBlocker quiet(this);
        if (isEditable()) {
            setEditText(text);
        } else {
            // The match ignores case. If no item has this text, findText returns -1 and the
            // selection is cleared.
            setCurrentIndex(findText(text, Qt::MatchFixedString));
        }
    }
    QString WindowText() const override {
        if (isEditable()) {
            return currentText();
        }
        return currentIndex() < 0 ? QString() : itemText(currentIndex());
    }

    // Inserts without changing the selection (Qt would select the first item of a list).
    int Insert(int index, const QString& text) {
        const QSignalBlocker quiet(this);
        const int selected = currentIndex();
        if (index < 0 || index > count()) {
            index = count();
        }
        if (m_sorted) {
            index = 0;
            // Stops at the first item that sorts after the new text, ignoring case, so equal texts
            // keep the order in which they were added. Adding "apple" to "Apple" and "Pear" passes
            // index 0 and stops at 1.
            while (index < count() && itemText(index).compare(text, Qt::CaseInsensitive) <= 0) {
                ++index;
            }
        }
        insertItem(index, text);
        setItemData(index, QVariant::fromValue<qulonglong>(0), kItemDataRole);
        // The selection follows its item, not its number. With item 1 selected, an insert at 0
        // makes it 2, and an insert at 2 leaves it at 1.
        setCurrentIndex(selected < 0 ? -1 : (selected >= index ? selected + 1 : selected));
        if (isEditable() && selected < 0) {
            setEditText(QString());
        }
        return index;
    }

    // Looks at every item once, starting after startAfter and wrapping round, so that item comes
    // last. With 3 items and startAfter 1 the order is 2, 0, 1; after the last item, or with -1,
    // it starts at 0.
    int Find(int startAfter, const QString& text, bool exact) const {
        const int n = count();
        if (n == 0) {
            return CB_ERR;
        }
        const int first = startAfter < 0 || startAfter >= n ? 0 : startAfter + 1;
        for (int k = 0; k < n; ++k) {
            const int i = (first + k) % n;
            const QString item = itemText(i);
            if (exact ? item.compare(text, Qt::CaseInsensitive) == 0
                      : item.startsWith(text, Qt::CaseInsensitive)) {
                return i;
            }
        }
        return CB_ERR;
    }

private:
    HWND__& m_window;
    bool m_sorted;
};

// Gives null for a null handle or a widget that is not this combo box, and each CComboBox method
// then returns its own failure value.
ComboBox* Combo(HWND hWnd) {
    return hWnd ? dynamic_cast<ComboBox*>(hWnd->widget.data()) : nullptr;
}

}  // namespace

QWidget* CreateComboBoxControl(HWND__& window, const DialogControl& control, QWidget* parent) {
    auto* combo = new ComboBox(window, control.style, parent);
    window.control = combo;
    {
        // The box starts with nothing selected, and the parent must not take that for a choice by
        // the user.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(-1);
    }
    return combo;
}

}  // namespace lxmfc

using lxmfc::Combo;

int CComboBox::AddString(const char16_t* text) {
    auto* combo = Combo(m_hWnd);
    return combo ? combo->Insert(-1, lxmfc::ToQString(text ? text : u"")) : CB_ERR;
}

int CComboBox::InsertString(int nIndex, const char16_t* text) {
    auto* combo = Combo(m_hWnd);
    // Insert would append for an index past the end, so that case is refused here first. A
    // negative index goes through and appends.
    if (!combo || nIndex > combo->count()) {
        return CB_ERR;
    }
    return combo->Insert(nIndex, lxmfc::ToQString(text ? text : u""));
}

void CComboBox::ResetContent() {
    if (auto* combo = Combo(m_hWnd)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->setCurrentIndex(-1);
    }
}

int CComboBox::GetCount() const {
    auto* combo = Combo(m_hWnd);
    return combo ? combo->count() : 0;
}

int CComboBox::GetCurSel() const {
    auto* combo = Combo(m_hWnd);
    return combo ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
    auto* combo = Combo(m_hWnd);
    if (!combo) {
        return CB_ERR;
    }
    const QSignalBlocker quiet(combo);
    // Any index outside the list, -1 included, clears the selection and returns CB_ERR, so that
    // result also comes back from a deliberate clear.
    if (nSelect < 0 || nSelect >= combo->count()) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(nSelect);
    return nSelect;
}

// Returns the length in UTF-16 units, so a character outside the basic plane counts as 2. The text
// is emptied first and stays empty on failure.
int CComboBox::GetLBText(int nIndex, std::u16string& text) const {
    text.clear();
    auto* combo = Combo(m_hWnd);
    if (!combo || nIndex < 0 || nIndex >= combo->count()) {
        return CB_ERR;
    }
    text = lxmfc::ToU16(combo->itemText(nIndex));
    return static_cast<int>(text.size());
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR data) {
    auto* combo = Combo(m_hWnd);
    if (!combo || nIndex < 0 || nIndex >= combo->count()) {
        return CB_ERR;
    }
    combo->setItemData(nIndex, QVariant::fromValue<qulonglong>(data), lxmfc::kItemDataRole);
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    auto* combo = Combo(m_hWnd);
    if (!combo || nIndex < 0 || nIndex >= combo->count()) {
        // The error value is -1 widened to an unsigned number, so callers must compare with the
        // same cast.
        return static_cast<DWORD_PTR>(CB_ERR);
    }
    return static_cast<DWORD_PTR>(combo->itemData(nIndex, lxmfc::kItemDataRole).toULongLong());
}

int CComboBox::FindString(int nStartAfter, const char16_t* prefix) const {
    auto* combo = Combo(m_hWnd);
    return combo ? combo->Find(nStartAfter, lxmfc::ToQString(prefix ? prefix : u""), false)
                 : CB_ERR;
}

int CComboBox::FindStringExact(int nIndexStart, const char16_t* text) const {
    auto* combo = Combo(m_hWnd);
    return combo ? combo->Find(nIndexStart, lxmfc::ToQString(text ? text : u""), true) : CB_ERR;
}

// When nothing matches, the selection stays as it was. A match is selected through SetCurSel,
// which sends no CBN_SELCHANGE.
int CComboBox::SelectString(int nStartAfter, const char16_t* prefix) {
    const int found = FindString(nStartAfter, prefix);
    if (found != CB_ERR) {
        SetCurSel(found);
    }
    return found;
}
