// The animation control: the frames of an animation resource, played by a timer.
#include <mfc/animate.h>
#include <mfc/styles.h>

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <vector>

#include "controls.h"
#include "resource_images.h"

namespace lxmfc {
namespace {

// Holds the decoded frames and their delays in two parallel vectors, so one index serves both.
// Play sets the range and the repeat count, and each timer tick runs Step, which shows the next
// frame and sets the timer for that frame's delay.
class Animation : public QLabel, public ControlWidget {
public:
    Animation(DWORD style, QWidget* parent) : QLabel(parent) {
        setAlignment((style & ACS_CENTER) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
        setFocusPolicy(Qt::NoFocus);
        connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
    }

    // The text is kept apart from the label, because QLabel::setText would replace the picture.
    void SetWindowText(const QString& text) override { m_text = text; }
    QString WindowText() const override { return m_text; }

    // Drops the old frames first, so a failed Open leaves the control empty. On success it shows
    // frame 0 and leaves the timer stopped until Play.
    bool Open(const QByteArray& bytes) {
        Close();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        for (;;) {
            const QImage frame = reader.read();
            if (frame.isNull()) {
                break;
            }
            m_frames.push_back(QPixmap::fromImage(frame));
            // A frame without a delay of its own gets 100 ms, as a zero interval would make the
            // timer fire without pause.
            m_delays.push_back(reader.nextImageDelay() > 0 ? reader.nextImageDelay() : 100);
        }
        if (m_frames.empty()) {
            return false;
        }
        Show(0);
        return true;
    }

    void Close() {
        m_timer.stop();
        m_frames.clear();
        m_delays.clear();
        m_current = 0;
        clear();
    }

    bool Play(int from, int to, int repeat) {
        if (m_frames.empty()) {
            return false;
        }
        const int last = static_cast<int>(m_frames.size()) - 1;
        m_from = std::clamp(from, 0, last);
        // A negative or too large end means the last frame, and an end before the start is raised
        // to the start. With 5 frames, from 3 to 9 plays 3 and 4, and from 3 to 1 plays frame 3
        // alone.
        m_to = to < 0 || to > last ? last : std::max(to, m_from);
        m_repeatsLeft = repeat;
        Show(m_from);
        m_timer.start(m_delays[static_cast<std::size_t>(m_from)]);
        return true;
    }

    void Stop() { m_timer.stop(); }

    bool Seek(int frame) {
        if (m_frames.empty()) {
            return false;
        }
        // Without this, a running animation would move on from the frame sought.
        m_timer.stop();
        Show(std::clamp(frame, 0, static_cast<int>(m_frames.size()) - 1));
        return true;
    }

    int Current() const { return m_current; }
    int Count() const { return static_cast<int>(m_frames.size()); }
    bool Playing() const { return m_timer.isActive(); }

private:
    void Show(int frame) {
        m_current = frame;
        setPixmap(m_frames[static_cast<std::size_t>(frame)]);
    }

    // At the end of the range one repeat is used up. With frames 0 to 2 and a count of 2 it shows
    // 0, 1, 2, lowers the count to 1, shows 0, 1, 2 again, then reaches 0 and stops on frame 2. A
    // negative count is not lowered and loops until stopped.
    void Step() {
        if (m_current < m_to) {
            Show(m_current + 1);
        } else if (m_repeatsLeft < 0 || --m_repeatsLeft > 0) {
            Show(m_from);
        } else {
            m_timer.stop();
            return;
        }
        // Starting an active timer again replaces its interval, so each frame stays for its own
        // delay.
        m_timer.start(m_delays[static_cast<std::size_t>(m_current)]);
    }

    QString m_text;
    std::vector<QPixmap> m_frames;
    std::vector<int> m_delays;
    QTimer m_timer;
    int m_current = 0;
    int m_from = 0;
    int m_to = 0;
    int m_repeatsLeft = 0;
};

// Gives null for a null handle or a widget of another type, which the CAnimateCtrl methods turn
// into their failure values.
Animation* AnimationOf(HWND hWnd) {
    return hWnd ? dynamic_cast<Animation*>(hWnd->widget.data()) : nullptr;
}

// Both the 32-bit and the 16-bit form of -1 become -1. Play then takes that as frame 0 for the
// start and as the last frame for the end.
int FrameArgument(UINT frame) {
    return frame == static_cast<UINT>(-1) || frame == 0xFFFF ? -1 : static_cast<int>(frame);
}

}  // namespace

QWidget* CreateAnimateControl(HWND__& window, const DialogControl& control, QWidget* parent) {
    auto* animation = new Animation(control.style, parent);
    window.control = animation;
    return animation;
}

}  // namespace lxmfc

using lxmfc::AnimationOf;

BOOL CAnimateCtrl::Open(UINT nID) {
    auto* animation = AnimationOf(m_hWnd);
    if (!animation) {
        return FALSE;
    }
    const QByteArray bytes = lxmfc::LoadResourceData("AVI", nID);
    return !bytes.isEmpty() && animation->Open(bytes) ? TRUE : FALSE;
}

BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep) {
    auto* animation = AnimationOf(m_hWnd);
    const int repeat = nRep == static_cast<UINT>(-1) ? -1 : static_cast<int>(nRep);
    return animation &&
                   animation->Play(lxmfc::FrameArgument(nFrom), lxmfc::FrameArgument(nTo), repeat)
               ? TRUE
               : FALSE;
}

BOOL CAnimateCtrl::Stop() {
    if (auto* animation = AnimationOf(m_hWnd)) {
        animation->Stop();
        return TRUE;
    }
    return FALSE;
}

BOOL CAnimateCtrl::Seek(UINT nTo) {
    auto* animation = AnimationOf(m_hWnd);
    // With no frames the last index works out as -1, but Animation::Seek returns false before
    // using it.
    return animation && animation->Seek(lxmfc::FrameArgument(nTo) < 0 ? animation->Count() - 1
                                                                      : static_cast<int>(nTo))
               ? TRUE
               : FALSE;
}

int CAnimateCtrl::GetCurrentFrame() const {
    auto* animation = AnimationOf(m_hWnd);
    return animation ? animation->Current() : -1;
}

BOOL CAnimateCtrl::IsPlaying() const {
    auto* animation = AnimationOf(m_hWnd);
    return animation && animation->Playing() ? TRUE : FALSE;
}
