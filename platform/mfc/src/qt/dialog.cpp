#include <mfc/application.h>
#include <mfc/dialog.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/styles.h>

#include <QApplication>
#include <QPushButton>

#include <vector>

#include "../window_messagebox.h"
#include "controls.h"
#include "dialog_units.h"
#include "dialog_widgets.h"
#include "font_impl.h"
#include "qt_messagebox.h"
#include "window_impl.h"

namespace lxmfc {

// The resource module is searched before the program's own module, so its templates win when both
// have the id.
const DialogTemplate* FindDialogTemplate(UINT id) {
    for (HINSTANCE module : {AfxGetResourceHandle(), AfxGetInstanceHandle()}) {
        if (module) {
            if (const DialogTemplate* found = module->FindDialog(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

namespace {

// The modal dialogs on screen, innermost last; only the window thread touches it.
std::vector<CDialog*>& ModalDialogs() {
    static std::vector<CDialog*> dialogs;
    return dialogs;
}

std::shared_ptr<HFONT__> TemplateFont(const DialogTemplate& dialog) {
    auto font = std::make_shared<HFONT__>();
    if (dialog.font) {
        font->font = QFont(MapFaceName(ToQString(dialog.font->typeface)));
        font->font.setStyleHint(QFont::SansSerif);
        // A size of zero or less falls back to 8 points.
        font->font.setPointSize(dialog.font->pointSize > 0 ? dialog.font->pointSize : 8);
        font->font.setBold(dialog.font->weight >= 600);
        font->font.setItalic(dialog.font->italic);
    } else {
        font->font = QFontOf(GetSystemDefaultFont());
    }
    return font;
}

bool CanTakeFocus(const HWND__& control) {
    // Asks isHidden() and not isVisible(), because the children of a dialog that is not shown yet
    // are not visible even when they will appear with it.
    return (control.style & WS_TABSTOP) && control.IsAlive() && control.widget->isEnabled() &&
           !control.widget->isHidden();
}

// The title bar's buttons of a dialog window: those its style asks for. A dialog of a fixed
// size (no thick frame) can be neither resized nor maximized, so it offers neither.
Qt::WindowFlags DialogWindowFlags(DWORD style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (style & WS_MINIMIZEBOX) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if ((style & WS_MAXIMIZEBOX) && (style & WS_THICKFRAME)) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    if (!(style & WS_THICKFRAME)) {
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    return flags;
}

}  // namespace
}  // namespace lxmfc

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // The window goes while the object is still whole.
    if (m_window && m_window->handler == this) {
        // Detached before Destroy(), so that nothing the destruction triggers is routed to an
        // object already being destroyed.
        m_window->handler = nullptr;
        m_window->Destroy();
    }
}

BOOL CDialog::CreateWindowFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool modal) {
    const lxmfc::DialogTemplate* dialog = lxmfc::FindDialogTemplate(nIDTemplate);
    if (!dialog || !lxmfc::EnsureWindowApplication()) {
        return FALSE;
    }
    m_nIDTemplate = nIDTemplate;
    HWND__* parent = pParentWnd && pParentWnd->m_hWnd && pParentWnd->m_hWnd->IsAlive()
                         ? pParentWnd->m_hWnd
                         : nullptr;
    const bool child = !modal && parent && (dialog->style & WS_CHILD);

    auto window = std::make_shared<HWND__>();
    window->isDialog = true;
    window->dialogTemplate = dialog;
    window->style = dialog->style;
    window->exStyle = dialog->exStyle;
    window->className = u"#32770";
    window->id = 0;
    window->parent = child ? parent : nullptr;
    window->templateFont = lxmfc::TemplateFont(*dialog);
    window->font = window->templateFont.get();
    const lxmfc::DialogBaseUnits units = lxmfc::BaseUnitsOf(window->templateFont->font);
    window->baseUnitX = units.x;
    window->baseUnitY = units.y;

    QWidget* widget = nullptr;
    const QRect frame =
        lxmfc::DialogUnitsToPixels(units, dialog->x, dialog->y, dialog->cx, dialog->cy);
    if (child) {
        widget = new QWidget(parent->widget);
        widget->setGeometry(frame);
        parent->pages.push_back(window);
    } else {
        auto* box = new lxmfc::DialogWidget(*window, parent ? parent->widget->window() : nullptr);
        box->setModal(modal);
        box->setWindowFlags(lxmfc::DialogWindowFlags(dialog->style));
        box->setFixedSize(frame.size());
        box->setWindowTitle(lxmfc::ToQString(dialog->caption));
        widget = box;
    }
    widget->setFont(window->templateFont->font);
    widget->setProperty(lxmfc::kHandleProperty,
                        QVariant::fromValue(reinterpret_cast<quintptr>(window.get())));
    window->widget = widget;
    window->MakePostTarget();
    window->handler = this;
    m_window = window;
    m_hWnd = window.get();

    for (const lxmfc::DialogControl& control : dialog->controls) {
        const QRect pixels =
            lxmfc::DialogUnitsToPixels(units, control.x, control.y, control.cx, control.cy);
        window->children.push_back(lxmfc::CreateControl(*window, control, pixels));
    }
    if (child) {
        widget->setVisible((dialog->style & WS_VISIBLE) != 0);
    }

    if (SendMessage(WM_INITDIALOG, 0, 0) && m_hWnd && m_hWnd->IsAlive()) {
        for (const auto& control : m_hWnd->children) {
            if (lxmfc::CanTakeFocus(*control)) {
                control->widget->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The result becomes the message's result and so decides the initial focus in
        // CreateWindowFromTemplate.
        return OnInitDialog();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Returns the value given to EndDialog, or -1 if the dialog could not be created or was never
// ended with a result.
INT_PTR CDialog::DoModal() {
    if (!lxmfc::EnsureWindowApplication()) {
        return -1;
    }
    // Reset before creation, because OnInitDialog runs inside it and may already call EndDialog.
    m_nModalResult = -1;
    m_bEndRequested = false;
    // Without a parent of its own the dialog is placed over the innermost modal dialog, if there
    // is one.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (!CreateWindowFromTemplate(m_nIDTemplate, parent, true)) {
        return -1;
    }
    auto& dialogs = lxmfc::ModalDialogs();
    // Pushed only after creation, so during OnInitDialog AfxGetMainWnd() still answers the dialog
    // below.
    dialogs.push_back(this);
    lxmfc::SetWindowMessageBoxProvider(&lxmfc::QtMessageBoxProvider::Instance());
    // OnInitDialog may have failed: then the dialog goes without being shown.
    if (!m_bEndRequested && !lxmfc::HasHandlerError() && m_hWnd && m_hWnd->IsAlive()) {
        const lxmfc::NestedLoop loop;
        // As on Windows, the dialog hears that it is shown before its loop runs.
        m_hWnd->Dispatch(WM_SHOWWINDOW, TRUE, 0);
        // The handler of WM_SHOWWINDOW may have ended the dialog; exec() would then show it again
        // and wait for a second end.
        if (m_hWnd->IsAlive() && !m_bEndRequested) {
            static_cast<QDialog*>(m_hWnd->widget.data())->exec();
        }
    }
    std::erase(dialogs, this);
    // An outer modal dialog still needs the provider, so only the last one to leave removes it.
    if (dialogs.empty()) {
        lxmfc::SetWindowMessageBoxProvider(nullptr);
    }
    if (m_window) {
        m_window->handler = nullptr;
        m_window->Destroy();
    }
    // The ended window's handle stays with the object, so that a thread still posting to it
    // finds it dead rather than gone.
    m_hWnd = nullptr;
    // Comes last, so that the stack, the provider and the window are already cleaned up when a
    // handler's exception leaves here.
    lxmfc::RethrowHandlerError();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_pParentWnd = pParentWnd;
    return CreateWindowFromTemplate(nIDTemplate, pParentWnd, false);
}

BOOL CDialog::OnInitDialog() {
    // Fills the controls from the variables; an override that skips this base call must do so
    // itself.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // When validation fails the dialog stays open.
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Result and flag are stored before the window is looked at, so a call from OnInitDialog also
// counts: DoModal then skips its loop.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEndRequested = true;
    if (!m_hWnd || !m_hWnd->IsAlive()) {
        return;
    }
    if (auto* box = qobject_cast<QDialog*>(m_hWnd->widget.data())) {
        // done() is not among the functions DialogWidget overrides, so it really closes the dialog
        // and ends exec().
        box->done(nResult);
    } else {
        // A child page is only hidden; its window lives on.
        m_hWnd->widget->hide();
    }
}

// Enter, Escape and the close button arrive here as IDOK or IDCANCEL commands dispatched by
// DialogWidget.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOKCommand)
ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
END_MESSAGE_MAP()

namespace lxmfc {

// Ends only the top of the stack, with -1 as its result; outer dialogs keep running.
void EndInnermostModalDialog() {
    if (!ModalDialogs().empty()) {
        ModalDialogs().back()->EndDialog(-1);
    }
}

}  // namespace lxmfc

CWnd* AfxGetMainWnd() {
    const auto& dialogs = lxmfc::ModalDialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
}
