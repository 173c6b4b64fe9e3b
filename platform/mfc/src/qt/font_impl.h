#pragma once

#include <mfc/font.h>

#include <QFont>

#include <memory>

struct HFONT__ {
    QFont font;
    // The CFont that FromHandle answers for this font; it does not own it.
    std::unique_ptr<CFont> wrapper;
};

namespace lxmfc {

QFont QFontOf(HFONT font);
// The Qt font for a template's or a LOGFONT's face: Windows' dialog faces become the
// desktop's sans-serif face.
QString MapFaceName(const QString& face);

}  // namespace lxmfc
