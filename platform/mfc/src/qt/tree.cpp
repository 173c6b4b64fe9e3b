// The tree view: drawn as a tree widget that keeps its place; its items are the tree
// control's own (a later addition).
#include <QTreeWidget>

#include "controls.h"

namespace lxmfc {
namespace {

class TreeView : public QTreeWidget, public ControlWidget {
public:
    explicit TreeView(QWidget* parent) : QTreeWidget(parent) { setHeaderHidden(true); }
    void SetWindowText(const QString& text) override { m_text = text; }
    QString WindowText() const override { return m_text; }

private:
    QString m_text;
};

}  // namespace

QWidget* CreateTreeControl(HWND__& window, const DialogControl&, QWidget* parent) {
    auto* tree = new TreeView(parent);
    window.control = tree;
    return tree;
}

}  // namespace lxmfc
