#pragma once
// Dialog units to pixels, as Windows converts them: from the dialog font's average character
// width (the width of "A".."Z" and "a".."z" over 52, rounded) and its height; a horizontal
// unit is a quarter of the width, a vertical one an eighth of the height.

#include <QFont>
#include <QRect>

namespace lxmfc {

struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

}  // namespace lxmfc
