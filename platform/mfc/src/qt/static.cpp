// Static controls: text, frames and lines, and pictures.
#include <mfc/static.h>
#include <mfc/styles.h>

#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include "controls.h"
#include "resource_images.h"

namespace lxmfc {
namespace {

// Windows draws "&x" as an underlined x; the text itself keeps the ampersand.
QString DisplayText(const QString& text, bool noPrefix) {
    // With SS_NOPREFIX an ampersand is an ordinary character.
    if (noPrefix) {
        return text;
    }
    QString shown;
    // An ampersand is skipped and the character after it is taken as it is: "&File" shows "File"
    // and "A && B" shows "A & B". One at the very end has nothing to mark and stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

// Keeps the text as the program set it beside the shown one, so that WindowText gives back the
// ampersands. The style is kept because SetWindowText needs SS_NOPREFIX for later texts too.
class StaticText : public QLabel, public ControlWidget {
public:
    StaticText(DWORD style, QWidget* parent) : QLabel(parent), m_style(style) {
        // Without this QLabel guesses the format, and a text that looks like HTML would be shown
        // as markup.
        setTextFormat(Qt::PlainText);
        const DWORD type = style & SS_TYPEMASK;
        Qt::Alignment alignment = Qt::AlignTop;
        alignment |= type == SS_CENTER  ? Qt::AlignHCenter
                     : type == SS_RIGHT ? Qt::AlignRight
                                        : Qt::AlignLeft;
        if (style & SS_CENTERIMAGE) {
            // The vertical flag is replaced, not added, since top and centre exclude each other.
            alignment = (alignment & ~Qt::AlignTop) | Qt::AlignVCenter;
        }
        setAlignment(alignment);
        // SS_SIMPLE and SS_LEFTNOWORDWRAP are left out and so do not wrap.
        setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
        if (style & SS_SUNKEN) {
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
    }
    void SetWindowText(const QString& text) override {
        m_text = text;
        setText(DisplayText(text, (m_style & SS_NOPREFIX) != 0));
    }
    QString WindowText() const override { return m_text; }

private:
    DWORD m_style;
    QString m_text;
};

// The text is kept for WindowText but not drawn; what shows is the pixmap set by
// CreateStaticControl.
class StaticPicture : public QLabel, public ControlWidget {
public:
    explicit StaticPicture(QWidget* parent) : QLabel(parent) {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    void SetWindowText(const QString& text) override { m_text = text; }
    QString WindowText() const override { return m_text; }

private:
    QString m_text;
};

class StaticFrame : public QFrame, public ControlWidget {
public:
    StaticFrame(DWORD type, QWidget* parent) : QFrame(parent) {
        switch (type) {
            case SS_ETCHEDHORZ:
                setFrameStyle(QFrame::HLine | QFrame::Sunken);
                break;
            case SS_ETCHEDVERT:
                setFrameStyle(QFrame::VLine | QFrame::Sunken);
                break;
            case SS_BLACKRECT:
            case SS_GRAYRECT:
            case SS_WHITERECT: {
                // A child widget does not paint its palette's background by default, so without
                // this the rectangle's colour would not show.
                setAutoFillBackground(true);
                QPalette colours = palette();
                colours.setColor(QPalette::Window, type == SS_BLACKRECT  ? Qt::black
                                                   : type == SS_GRAYRECT ? Qt::gray
                                                                         : Qt::white);
                setPalette(colours);
                break;
            }
            // Every type without a case above ends here and gets a box, sunken for SS_ETCHEDFRAME
            // and plain otherwise.
            default:
                setFrameStyle(QFrame::Box |
                              (type == SS_ETCHEDFRAME ? QFrame::Sunken : QFrame::Plain));
                break;
        }
    }
    void SetWindowText(const QString& text) override { m_text = text; }
    QString WindowText() const override { return m_text; }

private:
    QString m_text;
};

}  // namespace

QWidget* CreateStaticControl(HWND__& window, const DialogControl& control, QWidget* parent) {
    // The low bits of the style hold one type number, not flags, so they are masked out and
    // compared as a whole.
    const DWORD type = control.style & SS_TYPEMASK;
    if (type == SS_BITMAP || type == SS_ICON) {
        auto* picture = new StaticPicture(parent);
        window.control = picture;
        picture->SetWindowText(ToQString(control.text));
        // The picture comes from the resource id; when there is none, or no image is found for it,
        // the control still exists but stays empty.
        if (control.textResourceId) {
            const QPixmap image = LoadResourcePixmap(*control.textResourceId);
            if (!image.isNull()) {
                picture->setPixmap(image);
            }
        }
        // SS_REALSIZECONTROL fits the picture to the control, whatever the dialog font.
        picture->setScaledContents((control.style & SS_REALSIZECONTROL) != 0);
        picture->setFocusPolicy(Qt::NoFocus);
        return picture;
    }
    // The five text types become labels; what is neither text nor picture falls through to a frame
    // or filled rectangle.
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
        type == SS_LEFTNOWORDWRAP) {
        auto* text = new StaticText(control.style, parent);
        window.control = text;
        text->SetWindowText(ToQString(control.text));
        text->setFocusPolicy(Qt::NoFocus);
        return text;
    }
    auto* frame = new StaticFrame(type, parent);
    window.control = frame;
    frame->SetWindowText(ToQString(control.text));
    // As with text and pictures, neither a click nor the Tab key gives it the focus.
    frame->setFocusPolicy(Qt::NoFocus);
    return frame;
}

}  // namespace lxmfc
