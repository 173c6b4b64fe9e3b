#pragma once
// The control kinds of dialog templates, one file each. Each Create function makes the
// control's widget under `parent` with the template's text and styles; the caller places it.

#include <mfc/dialog_template.h>

#include <QRect>

#include "window_impl.h"

class QWidget;

namespace lxmfc {

// The layer's object for a control of this window class (CButton for "Button", ...).
std::unique_ptr<CWnd> MakeControlObject(std::u16string_view className);

QWidget* CreateStaticControl(HWND__& window, const DialogControl& control, QWidget* parent);
QWidget* CreateButtonControl(HWND__& window, const DialogControl& control, QWidget* parent);
QWidget* CreateEditControl(HWND__& window, const DialogControl& control, QWidget* parent);
QWidget* CreateComboBoxControl(HWND__& window, const DialogControl& control, QWidget* parent);
QWidget* CreateAnimateControl(HWND__& window, const DialogControl& control, QWidget* parent);
QWidget* CreateProgressControl(HWND__& window, const DialogControl& control, QWidget* parent);
QWidget* CreateTreeControl(HWND__& window, const DialogControl& control, QWidget* parent);
// A window class the layer does not draw: an empty frame that keeps its place.
QWidget* CreateUnknownControl(HWND__& window, const DialogControl& control, QWidget* parent);

// The widget's place: some controls size themselves (a combo box's template height is that of
// its open list).
QRect PlaceControl(const HWND__& window, QRect templateRect);

// Check states of button controls; other windows answer 0 and ignore the call.
int ButtonCheck(const HWND__& window);
void SetButtonCheck(HWND__& window, int check);

// Makes the handle of a new control of `dialog` (in template order) and its widget.
std::shared_ptr<HWND__> CreateControl(HWND__& dialog, const DialogControl& control,
                                      const QRect& pixels);

}  // namespace lxmfc
