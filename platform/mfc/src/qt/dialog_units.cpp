/*
 * Converts dialog units to pixels from the measurements of the dialog's font.
 */
#include "dialog_units.h"

#include <QFontMetrics>

namespace lxmfc {
namespace {

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Integer steps round the average: 52 letters 312 pixels wide give 312 / 26 = 12, then (12 +
    // 1) / 2 = 6.
    return DialogBaseUnits{(alphabet / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    // With a base width of 6, x = 7 gives 42 / 4 = 10.5, rounded to 11.
    return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4),
                 MulDiv(cy, units.y, 8));
}

}  // namespace lxmfc
