// Buttons: push buttons, check boxes, radio buttons and group boxes.
#include <mfc/button.h>
#include <mfc/styles.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

#include "controls.h"

namespace lxmfc {
namespace {

// These bits hold one number rather than separate flags, so the result must be compared as a
// whole.
DWORD ButtonType(const HWND__& window) {
    return window.style & BS_TYPEMASK;
}

bool IsRadio(const HWND__& window) {
    const DWORD type = ButtonType(window);
    return window.className == u"Button" && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// The controls of the window's group, in order: from the control with WS_GROUP at or before it
// to the control before the next one with WS_GROUP. Empty for a window without a parent.
std::vector<HWND__*> GroupOf(HWND__& window) {
    std::vector<HWND__*> group;
    if (!window.parent) {
        return group;
    }
    const auto& siblings = window.parent->children;
    std::size_t self = 0;
    while (self < siblings.size() && siblings[self].get() != &window) {
        ++self;
    }
    if (self == siblings.size()) {
        return group;
    }
    std::size_t first = self;
    while (first > 0 && !(siblings[first]->style & WS_GROUP)) {
        --first;
    }
    for (std::size_t i = first; i < siblings.size(); ++i) {
        if (i > first && (siblings[i]->style & WS_GROUP)) {
            break;
        }
        group.push_back(siblings[i].get());
    }
    return group;
}

// Clears the other radio buttons of the window's group.
void ClearGroupSiblings(HWND__& window) {
    for (HWND__* sibling : GroupOf(window)) {
        if (sibling != &window && IsRadio(*sibling)) {
            SetButtonCheck(*sibling, BST_UNCHECKED);
        }
    }
}

// A plain push button that reports each click to its parent. The click handler holds a reference
// to the window, so the window must still exist whenever the button can be clicked.
class PushButton : public QPushButton, public ControlWidget {
public:
    PushButton(HWND__& window, QWidget* parent) : QPushButton(parent) {
        connect(this, &QPushButton::clicked, this, [&window] { window.NotifyParent(BN_CLICKED); });
    }
    void SetWindowText(const QString& text) override { setText(text); }
    QString WindowText() const override { return text(); }
};

// A check box that follows its style: an auto box changes its own state when clicked, a
// plain one leaves that to the program.
class CheckBox : public QCheckBox, public ControlWidget {
public:
    CheckBox(HWND__& window, QWidget* parent) : QCheckBox(parent), m_window(window) {
        // Lets every box display the third state; nextCheckState alone decides which states a
        // click can reach.
        setTristate(true);
        connect(this, &QCheckBox::clicked, this, [&window] { window.NotifyParent(BN_CLICKED); });
    }
    void SetWindowText(const QString& text) override { setText(text); }
    QString WindowText() const override { return text(); }

protected:
    // Qt calls this on a click before it emits clicked, so the parent already reads the new state
    // when BN_CLICKED arrives.
    void nextCheckState() override {
        switch (ButtonType(m_window)) {
            case BS_AUTOCHECKBOX:
                setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                break;
            case BS_AUTO3STATE:
                // The cycle is unchecked, checked, indeterminate, then unchecked again.
                setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                              : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
                break;
            default:
                break;
        }
    }

private:
    HWND__& m_window;
};

class RadioButton : public QRadioButton, public ControlWidget {
public:
    RadioButton(HWND__& window, QWidget* parent) : QRadioButton(parent), m_window(window) {
        // Windows groups radio buttons by WS_GROUP, not by parent.
        setAutoExclusive(false);
        connect(this, &QRadioButton::clicked, this, [&window] { window.NotifyParent(BN_CLICKED); });
    }
    void SetWindowText(const QString& text) override { setText(text); }
    QString WindowText() const override { return text(); }

protected:
    void nextCheckState() override {
        if (ButtonType(m_window) == BS_AUTORADIOBUTTON) {
            // Sets rather than toggles, so clicking a checked radio button keeps it checked.
            setChecked(true);
            ClearGroupSiblings(m_window);
        }
    }

    // As in a Windows dialog, the arrow keys move to the next (or previous) usable radio
    // button of the group, round its end, and choose an automatic one.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
        if (!forward && key != Qt::Key_Up && key != Qt::Key_Left) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        std::vector<HWND__*> radios;
        for (HWND__* sibling : GroupOf(m_window)) {
            if (sibling == &m_window ||
                (IsRadio(*sibling) && sibling->IsAlive() && sibling->widget->isVisible() &&
                 sibling->widget->isEnabled())) {
                radios.push_back(sibling);
            }
        }
        const auto self = std::find(radios.begin(), radios.end(), &m_window);
        if (radios.size() < 2 || self == radios.end()) {
            return;
        }
        const std::size_t at = static_cast<std::size_t>(self - radios.begin());
        HWND__* next = radios[(at + (forward ? 1 : radios.size() - 1)) % radios.size()];
        next->widget->setFocus(Qt::TabFocusReason);
        if (auto* radio = qobject_cast<QRadioButton*>(next->widget.data());
            radio && ButtonType(*next) == BS_AUTORADIOBUTTON) {
            radio->click();
        }
    }

private:
    HWND__& m_window;
};

// The controls inside the frame are its siblings, not its children. The box therefore lets mouse
// events through, or it could take clicks meant for a control it overlaps.
class GroupBox : public QGroupBox, public ControlWidget {
public:
    explicit GroupBox(QWidget* parent) : QGroupBox(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void SetWindowText(const QString& text) override { setTitle(text); }
    QString WindowText() const override { return title(); }
};

}  // namespace

// The type bits choose the widget class, and a type without a case of its own becomes a push
// button. Every branch must set window.control, because the text is set through it at the end.
QWidget* CreateButtonControl(HWND__& window, const DialogControl& control, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (control.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* box = new CheckBox(window, parent);
            window.control = box;
            widget = box;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto* radio = new RadioButton(window, parent);
            window.control = radio;
            widget = radio;
            break;
        }
        case BS_GROUPBOX: {
            auto* group = new GroupBox(parent);
            window.control = group;
            widget = group;
            break;
        }
        default: {
            auto* button = new PushButton(window, parent);
            // In a dialog, Qt would let a focused auto-default button take over the Enter key.
            // With that off, the default stays with the BS_DEFPUSHBUTTON button.
            button->setAutoDefault(false);
            if ((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                button->setDefault(true);
            }
            window.control = button;
            widget = button;
            break;
        }
    }
    window.control->SetWindowText(ToQString(control.text));
    return widget;
}

// Reads the state from the Qt widget itself, so there is no second copy to keep in step. Windows
// that are neither check boxes nor radio buttons answer BST_UNCHECKED.
int ButtonCheck(const HWND__& window) {
    if (auto* box = qobject_cast<QCheckBox*>(window.widget.data())) {
        switch (box->checkState()) {
            case Qt::Checked:
                return BST_CHECKED;
            case Qt::PartiallyChecked:
                return BST_INDETERMINATE;
            default:
                return BST_UNCHECKED;
        }
    }
    if (auto* radio = qobject_cast<QRadioButton*>(window.widget.data())) {
        return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    return BST_UNCHECKED;
}

// Changing the state here emits no clicked signal, so the parent gets no BN_CLICKED. The rest of a
// radio group is left alone too; only a click clears it.
void SetButtonCheck(HWND__& window, int check) {
    if (auto* box = qobject_cast<QCheckBox*>(window.widget.data())) {
        box->setCheckState(check == BST_CHECKED         ? Qt::Checked
                           : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(window.widget.data())) {
        // Qt refuses to uncheck the checked button of an exclusive group, so this relies on
        // RadioButton turning auto-exclusion off. Any value other than BST_CHECKED unchecks.
        radio->setChecked(check == BST_CHECKED);
    }
}

}  // namespace lxmfc

int CButton::GetCheck() const {
    return m_hWnd ? lxmfc::ButtonCheck(*m_hWnd) : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck) {
    if (m_hWnd) {
        lxmfc::SetButtonCheck(*m_hWnd, nCheck);
    }
}
