// The file dialogs on screen: Qt's own (not the desktop's), so they look alike everywhere and
// work on every Qt platform. Default extension and overwrite prompt are CFileDialog's.
#include <mfc/application.h>
#include <mfc/window.h>

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "../window_filedialog.h"
#include "window_impl.h"

namespace lxmfc {
namespace {

class QtFileDialogProvider : public FileDialogProvider {
public:
    FileDialogAnswer Show(const FileDialogRequest& request) override {
        CWnd* owner = AfxGetMainWnd();
        QWidget* parent = owner && owner->m_hWnd && owner->m_hWnd->IsAlive()
                              ? owner->m_hWnd->widget.data()
                              : nullptr;
        QFileDialog dialog(parent, ToQString(request.title));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        QStringList filters;
        for (const FileFilter& filter : request.filters) {
            QStringList patterns;
            for (const std::u16string& pattern : filter.patterns) {
                patterns << ToQString(pattern);
            }
            // Qt reads the patterns from the last parentheses, separated by spaces; with the
            // details hidden it shows the text before them, the name as the filter string has it.
            filters << ToQString(filter.name) + QStringLiteral(" (") + patterns.join(u' ') +
                           QStringLiteral(")");
        }
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            const qsizetype index =
                request.filterIndex >= 1 &&
                        request.filterIndex <= static_cast<DWORD>(filters.size())
                    ? static_cast<qsizetype>(request.filterIndex) - 1
                    : 0;
            dialog.selectNameFilter(filters[index]);
        }
        // The current folder, where a name without a folder leads, unless the caller names one.
        dialog.setDirectory(request.initialFolder.empty() ? QDir::currentPath()
                                                          : ToQString(request.initialFolder));
        if (!request.fileName.empty()) {
            dialog.selectFile(ToQString(request.fileName));
        }
        const NestedLoop loop;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return FileDialogAnswer{};
        }
        // With the details hidden Qt answers the filter as given or only the name it shows,
        // depending on its version.
        const QString selected = dialog.selectedNameFilter();
        DWORD chosen = 0;
        for (qsizetype i = 0; i < filters.size() && chosen == 0; ++i) {
            if (selected == filters[i] ||
                selected == ToQString(request.filters[static_cast<std::size_t>(i)].name)) {
                chosen = static_cast<DWORD>(i + 1);
            }
        }
        return FileDialogAnswer{IDOK, ToU16(dialog.selectedFiles().front()), chosen};
    }
};

}  // namespace

// Null when there is no window application to show dialogs with. The provider is made on the first
// successful call and shared from then on; callers must not delete it.
FileDialogProvider* WindowFileDialogProvider() {
    if (!EnsureWindowApplication()) {
        return nullptr;
    }
    static QtFileDialogProvider provider;
    return &provider;
}

}  // namespace lxmfc
