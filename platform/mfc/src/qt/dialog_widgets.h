#pragma once
// The widgets of dialogs: a modal dialog (QDialog) that turns Escape, the close button and
// Enter into the dialog's commands, and a child page (QWidget).

#include <QDialog>

struct HWND__;

namespace lxmfc {

class DialogWidget : public QDialog {
public:
    DialogWidget(HWND__& window, QWidget* parent);

    // Only EndDialog closes the dialog; everything else asks the dialog's handler.
    void reject() override;
    void accept() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HWND__& m_window;
};

}  // namespace lxmfc
