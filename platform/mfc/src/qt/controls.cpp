/*
 * Turns one control of a dialog template into a window handle with a Qt widget and a CWnd object.
 * CreateControl fills in the handle, lets the factory for the window class build the widget,
 * applies the general styles, and then attaches the object from MakeControlObject. Both choices go
 * by the class name without regard to case, and both have a fallback, so an unknown class still
 * yields a working handle.
 */
#include "controls.h"

#include <mfc/animate.h>
#include <mfc/button.h>
#include <mfc/combobox.h>
#include <mfc/edit.h>
#include <mfc/progress.h>
#include <mfc/static.h>
#include <mfc/styles.h>
#include <mfc/treectrl.h>

#include <QComboBox>
#include <QFrame>
#include <QVariant>

namespace lxmfc {

namespace {

// Folds only the letters A to Z, so the result does not depend on the locale; other characters
// must match exactly.
bool SameClass(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The names here must agree with the factory table in CreateControl, or a widget would be paired
// with the wrong kind of object.
std::unique_ptr<CWnd> MakeControlObject(std::u16string_view className) {
    if (SameClass(className, u"Button")) {
        return std::make_unique<CButton>();
    }
    if (SameClass(className, u"Edit")) {
        return std::make_unique<CEdit>();
    }
    if (SameClass(className, u"ComboBox")) {
        return std::make_unique<CComboBox>();
    }
    if (SameClass(className, u"Static")) {
        return std::make_unique<CStatic>();
    }
    if (SameClass(className, u"SysAnimate32")) {
        return std::make_unique<CAnimateCtrl>();
    }
    if (SameClass(className, u"msctls_progress32")) {
        return std::make_unique<CProgressCtrl>();
    }
    if (SameClass(className, u"SysTreeView32")) {
        return std::make_unique<CTreeCtrl>();
    }
    return std::make_unique<CWnd>();
}

QWidget* CreateUnknownControl(HWND__&, const DialogControl&, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// Keeps the position and width but gives a combo box the height of its closed state. Reads
// window.widget, so that must be set first.
QRect PlaceControl(const HWND__& window, QRect rect) {
    if (auto* combo = qobject_cast<QComboBox*>(window.widget.data())) {
        rect.setHeight(combo->sizeHint().height());
    }
    return rect;
}

std::shared_ptr<HWND__> CreateControl(HWND__& dialog, const DialogControl& control,
                                      const QRect& pixels) {
    auto window = std::make_shared<HWND__>();
    window->parent = &dialog;
    window->id = control.id;
    window->style = control.style;
    window->exStyle = control.exStyle;
    window->className = control.className;
    window->font = dialog.font;

    using Factory = QWidget* (*)(HWND__&, const DialogControl&, QWidget*);
    static const std::pair<std::u16string_view, Factory> kFactories[] = {
        {u"Static", &CreateStaticControl},
        {u"Button", &CreateButtonControl},
        {u"Edit", &CreateEditControl},
        {u"ComboBox", &CreateComboBoxControl},
        {u"SysAnimate32", &CreateAnimateControl},
        {u"msctls_progress32", &CreateProgressControl},
        {u"SysTreeView32", &CreateTreeControl},
    };
    Factory factory = &CreateUnknownControl;
    for (const auto& [name, make] : kFactories) {
        if (SameClass(control.className, name)) {
            factory = make;
            break;
        }
    }
    // The factories run before window->widget is set, so they must work with the widget they
    // create and not look it up through the handle.
    QWidget* widget = factory(*window, control, dialog.widget.data());
    // Stores the handle's address on the widget, so the handle can be found from the widget. It is
    // a bare number and does not keep the handle alive.
    widget->setProperty(kHandleProperty,
                        QVariant::fromValue(reinterpret_cast<quintptr>(window.get())));
    window->widget = widget;
    window->MakePostTarget();
    widget->setGeometry(pixels);
    widget->setGeometry(PlaceControl(*window, pixels));
    if (control.style & WS_DISABLED) {
        widget->setEnabled(false);
    }
    // Without WS_TABSTOP the Tab key skips the control, but a click can still focus it. Widgets
    // that refuse focus altogether stay that way.
    if (!(control.style & WS_TABSTOP) && widget->focusPolicy() != Qt::NoFocus) {
        widget->setFocusPolicy(Qt::ClickFocus);
    }
    widget->setVisible((control.style & WS_VISIBLE) != 0);

    // The handle owns its object, and attaching comes last, when the widget, styles and visibility
    // are already in place.
    window->ownedHandler = MakeControlObject(control.className);
    AttachHandler(*window->ownedHandler, window);
    return window;
}

}  // namespace lxmfc
