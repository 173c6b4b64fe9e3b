// Edits: single-line (QLineEdit) and multi-line (QPlainTextEdit).
#include <mfc/edit.h>
#include <mfc/styles.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

#include "controls.h"

namespace lxmfc {
namespace {

// Windows' largest text limit of an edit.
constexpr int kNoLimit = 0x7FFFFFFE;

// Bounds what the user types or pastes; text set by code is not validated.
class LimitValidator : public QValidator {
public:
    explicit LimitValidator(QObject* parent) : QValidator(parent) {}
    int limit = 30000;  // Windows' default for an edit
    // Set while SetWindowText runs, so that text from code may exceed the limit.
    bool settingByCode = false;

    // With a limit of 5, pasting "xyz" after "abcd" gives "abcdxyz" with the cursor at 7. The
    // excess is 2, so the two characters before the cursor go, leaving "abcdx" and the cursor at
    // 5.
    State validate(QString& input, int& pos) const override {
        const qsizetype excess = settingByCode ? 0 : input.size() - limit;
        if (excess > 0) {
            // Keep what fits of the inserted characters (they stand just before the cursor).
            const qsizetype cut = std::min<qsizetype>(excess, pos);
            input.remove(pos - cut, cut);
            pos -= static_cast<int>(cut);
            if (input.size() > limit) {
                // Reached when fewer characters stand before the cursor than must go; Qt then
                // rejects the whole edit.
                return Invalid;
            }
        }
        return Acceptable;
    }
};

// Typing is bounded by the validator before it reaches the text, and textEdited reports what was
// accepted. m_window is held by reference, so it must outlive the widget's use of it.
class SingleLineEdit : public QLineEdit, public ControlWidget {
public:
    SingleLineEdit(HWND__& window, DWORD style, QWidget* parent)
        : QLineEdit(parent), m_window(window), m_validator(new LimitValidator(this)) {
        setValidator(m_validator);
        // Qt's own cap also cuts text set by code, which the validator lets through.
        setMaxLength(32767);
        if (style & ES_PASSWORD) {
            setEchoMode(QLineEdit::Password);
        }
        if (style & ES_READONLY) {
            setReadOnly(true);
        }
        // With both alignment bits set neither comparison matches, and the text is aligned left.
        const DWORD align = style & (ES_CENTER | ES_RIGHT);
        setAlignment(align == ES_CENTER  ? Qt::AlignHCenter
                     : align == ES_RIGHT ? Qt::AlignRight
                                         : Qt::AlignLeft);
        setFrame((style & WS_BORDER) != 0 || (window.exStyle & WS_EX_CLIENTEDGE) != 0);
        // A keystroke the limit refused changes nothing and notifies nothing.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& now) {
            if (now != m_last) {
                m_last = now;
                m_window.NotifyParent(EN_CHANGE);
            }
        });
    }

    // A single-line edit notifies for text set by code, as for typed text.
    void SetWindowText(const QString& text) override {
        {
            // The blocker covers only the change itself; it is gone before the parent is notified,
            // so a handler of EN_CHANGE can work with the edit normally.
            const QSignalBlocker quiet(this);
            m_validator->settingByCode = true;
            setText(text);
            m_validator->settingByCode = false;
            // Read back and not copied from the argument, because Qt may have shortened the text.
            m_last = this->text();
        }
        m_window.NotifyParent(EN_CHANGE);
    }
    QString WindowText() const override { return text(); }

    void SetLimit(int limit) { m_validator->limit = limit; }
    int Limit() const { return m_validator->limit; }

private:
    HWND__& m_window;
    LimitValidator* m_validator;
    // The text after the last reported typing or SetWindowText call, against which textEdited is
    // compared.
    QString m_last;
};

// Line breaks are "\r\n" to the program, as in a Windows edit.
QString ToWindowsBreaks(QString text) {
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString FromWindowsBreaks(QString text) {
    // Qt separates lines by "\n" alone. A lone "\n" from the program passes unchanged and also
    // breaks the line.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// QPlainTextEdit takes no validator, so the limit is applied after the fact: each change of the
// document reaches OnContentsChange, which removes what does not fit and then notifies the parent.
class MultiLineEdit : public QPlainTextEdit, public ControlWidget {
public:
    MultiLineEdit(HWND__& window, DWORD style, QWidget* parent)
        : QPlainTextEdit(parent), m_window(window) {
        // Tab moves to the next control, as in a dialog, and is not inserted as text.
        setTabChangesFocus(true);
        setReadOnly((style & ES_READONLY) != 0);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
        // Lines wrap at the widget's edge unless either style asks for horizontal scrolling.
        setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                : QPlainTextEdit::WidgetWidth);
        if (!(style & WS_BORDER) && !(window.exStyle & WS_EX_CLIENTEDGE)) {
            setFrameShape(QFrame::NoFrame);
        }
        connect(document(), &QTextDocument::contentsChange, this,
                [this](int position, int, int added) { OnContentsChange(position, added); });
    }

    // Text set by code sends no EN_CHANGE from a multi-line edit.
    void SetWindowText(const QString& text) override {
        // setPlainText() emits contentsChange; the flag keeps OnContentsChange from trimming the
        // text or notifying.
        m_settingByCode = true;
        setPlainText(FromWindowsBreaks(text));
        m_settingByCode = false;
    }
    QString WindowText() const override { return ToWindowsBreaks(toPlainText()); }

    // Takes effect at the next insertion; text already present is not shortened.
    void SetLimit(int limit) { m_limit = limit; }
    int Limit() const { return m_limit; }

private:
    // The text's length as Windows counts it: a line break is two characters.
    int WindowsLength() const {
        // Qt counts one extra character for the end of the last block. "ab", a break and "cd" give
        // 6 - 1 = 5, and the second block adds 1, making the 6 of "ab\r\ncd".
        const int characters = document()->characterCount() - 1;
        return characters + document()->blockCount() - 1;
    }

    void RemoveRange(int from, int to) {
        QTextCursor cursor(document());
        // The first call sets the anchor and the second, keeping it, stretches the selection over
        // the range.
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    void OnContentsChange(int position, int added) {
        // RemoveRange changes the document and so comes back here; m_trimming stops that
        // recursion.
        if (m_settingByCode || m_trimming) {
            return;
        }
        // Deletions have nothing added, so they pass even while the text is over the limit.
        if (WindowsLength() > m_limit && added > 0) {
            // Take back what does not fit of the insertion, from its end: first as many
            // characters as the excess, then one by one while line breaks still count over.
            m_trimming = true;
            const int end = position + added;
            // With a limit of 5, pasting "def" after "abc" gives position 3, end 6 and an excess
            // of 1, so start is 5 and only "f" goes. The minimum keeps the cut inside the
            // insertion when text set by code was already too long.
            int start = end - std::min(WindowsLength() - m_limit, added);
            RemoveRange(start, end);
            while (WindowsLength() > m_limit && start > position) {
                RemoveRange(start - 1, start);
                --start;
            }
            m_trimming = false;
            if (start == position) {
                return;  // nothing of it was kept
            }
        }
        m_window.NotifyParent(EN_CHANGE);
    }

    HWND__& m_window;
    int m_limit = 30000;
    bool m_settingByCode = false;
    bool m_trimming = false;
};

}  // namespace

// Initial text sends no EN_CHANGE. The multi-line SetWindowText is silent anyway; the single-line
// one would notify, so setText() is called directly with signals blocked.
QWidget* CreateEditControl(HWND__& window, const DialogControl& control, QWidget* parent) {
    if (control.style & ES_MULTILINE) {
        auto* edit = new MultiLineEdit(window, control.style, parent);
        window.control = edit;
        edit->SetWindowText(ToQString(control.text));
        return edit;
    }
    auto* edit = new SingleLineEdit(window, control.style, parent);
    window.control = edit;
    {
        const QSignalBlocker quiet(edit);
        edit->setText(ToQString(control.text));
    }
    return edit;
}

}  // namespace lxmfc

namespace {

lxmfc::SingleLineEdit* SingleLine(HWND hWnd) {
    // Gives null for a null handle or another kind of widget, which lets the CEdit methods try
    // both kinds in turn.
    return hWnd ? dynamic_cast<lxmfc::SingleLineEdit*>(hWnd->widget.data()) : nullptr;
}

lxmfc::MultiLineEdit* MultiLine(HWND hWnd) {
    return hWnd ? dynamic_cast<lxmfc::MultiLineEdit*>(hWnd->widget.data()) : nullptr;
}

}  // namespace

void CEdit::SetLimitText(UINT nMax) {
    // Zero means no limit. The comparison is made unsigned, before the cast, so a huge value
    // cannot turn into a negative limit.
    const int limit = nMax == 0 || nMax > static_cast<UINT>(lxmfc::kNoLimit)
                          ? lxmfc::kNoLimit
                          : static_cast<int>(nMax);
    if (auto* edit = SingleLine(m_hWnd)) {
        edit->SetLimit(limit);
    } else if (auto* multi = MultiLine(m_hWnd)) {
        multi->SetLimit(limit);
    }
}
