// The progress bar, drawn in the two colours it is given.
#include <mfc/progress.h>
#include <mfc/styles.h>

#include <QPainter>
#include <QWidget>

#include "controls.h"
#include "font_impl.h"

namespace lxmfc {
namespace {

// A COLORREF keeps red in its lowest byte, unlike Qt's packed colours, so the parts are taken out
// one by one.
QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The state is public and plain: CProgressCtrl's methods write it and then call update(), and
// paintEvent reads it at the next repaint.
class ProgressBar : public QWidget, public ControlWidget {
public:
    explicit ProgressBar(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

    void SetWindowText(const QString& text) override { m_text = text; }
    QString WindowText() const override { return m_text; }

    int lower = 0;
    int upper = 100;
    int position = 0;
    COLORREF bar = RGB(0, 0, 128);
    COLORREF background = RGB(255, 255, 255);
    bool showPercent = false;

    int Percent() const {
        // Worked out in 64 bits, as the distance between two int limits may not fit an int. With
        // limits 50 and 250, position 100 gives 50 * 100 / 200 = 25. An empty or reversed range
        // counts as 0 percent, which also avoids dividing by zero.
        const long long span = static_cast<long long>(upper) - lower;
        if (span <= 0) {
            return 0;
        }
        return static_cast<int>((static_cast<long long>(position) - lower) * 100 / span);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = rect();
        painter.fillRect(area, ToQColor(background));
        // Clamped because a new range may leave the position outside it: position 80 in a range of
        // 0 to 50 is 160 percent. At 25 percent a bar 200 pixels wide is filled for 50.
        const int filled = area.width() * std::clamp(Percent(), 0, 100) / 100;
        const QRect done(area.left(), area.top(), filled, area.height());
        painter.fillRect(done, ToQColor(bar));
        painter.setPen(ToQColor(bar));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's size, so it is
        // shrunk to keep the right and bottom edges inside the widget.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        if (showPercent) {
            // The percent in the background's colour over the bar and in the bar's colour
            // over the rest, so it reads on both.
            const QString text =
                QString::number(std::clamp(Percent(), 0, 100)) + QStringLiteral(" %");
            // The same text is drawn twice at the same place, each time clipped to one part of the
            // bar, so a digit on the boundary changes colour in its middle.
            painter.setClipRect(done);
            painter.setPen(ToQColor(background));
            painter.drawText(area, Qt::AlignCenter, text);
            painter.setClipRect(area.adjusted(filled, 0, 0, 0));
            painter.setPen(ToQColor(bar));
            painter.drawText(area, Qt::AlignCenter, text);
        }
    }

private:
    QString m_text;
};

// Null for no window and for a window whose widget is not a progress bar; the CProgressCtrl
// methods then do nothing or answer 0.
ProgressBar* Bar(HWND hWnd) {
    return hWnd ? dynamic_cast<ProgressBar*>(hWnd->widget.data()) : nullptr;
}

}  // namespace

QWidget* CreateProgressControl(HWND__& window, const DialogControl&, QWidget* parent) {
    auto* bar = new ProgressBar(parent);
    window.control = bar;
    return bar;
}

}  // namespace lxmfc

using lxmfc::Bar;

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!pParentWnd || !pParentWnd->m_hWnd || !pParentWnd->m_hWnd->IsAlive()) {
        return FALSE;
    }
    lxmfc::DialogControl control;
    control.className = u"msctls_progress32";
    control.id = static_cast<int>(nID);
    control.style = dwStyle | WS_CHILD;
    HWND__& parent = *pParentWnd->m_hWnd;
    // The rectangle is already in pixels of the parent, so no dialog units are converted.
    const QRect pixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    std::shared_ptr<HWND__> window = lxmfc::CreateControl(parent, control, pixels);
    // The parent's list shares ownership of the window, which keeps it alive after this function's
    // own pointer is gone.
    parent.children.push_back(window);
    // This object, not the layer's, is the bar's own.
    window->ownedHandler.reset();
    Attach(window.get());
    window->handler = this;
    window->widget->raise();
    return TRUE;
}

// The position is left as it was; the next SetPos brings it into the new range.
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    if (auto* bar = Bar(m_hWnd)) {
        bar->lower = nLower;
        bar->upper = nUpper;
        bar->update();
    }
}

int CProgressCtrl::SetPos(int nPos) {
    auto* bar = Bar(m_hWnd);
    if (!bar) {
        return 0;
    }
    const int previous = bar->position;
    // std::clamp requires its lower bound not to exceed the upper one, so a reversed range is put
    // in order first.
    bar->position =
        std::clamp(nPos, std::min(bar->lower, bar->upper), std::max(bar->lower, bar->upper));
    bar->update();
    return previous;
}

// Answers the previous colour. The 0 given when there is no bar is also the value of black.
COLORREF CProgressCtrl::SetBarColor(COLORREF color) {
    auto* bar = Bar(m_hWnd);
    if (!bar) {
        return 0;
    }
    const COLORREF previous = bar->bar;
    bar->bar = color;
    bar->update();
    return previous;
}

COLORREF CProgressCtrl::SetBkColor(COLORREF color) {
    auto* bar = Bar(m_hWnd);
    if (!bar) {
        return 0;
    }
    const COLORREF previous = bar->background;
    bar->background = color;
    bar->update();
    return previous;
}

void CProgressCtrl::SetShowPercent(BOOL bShow) {
    if (auto* bar = Bar(m_hWnd)) {
        bar->showPercent = bShow != FALSE;
        bar->update();
    }
}
