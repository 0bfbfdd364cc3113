#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>

namespace ostrel {

// Qt places a window in whole logical pixels and turns them into the server's pixels as
// corner = origin + round((p - origin) * ratio) and size = round(s * ratio), where origin is
// the corner of the screen the window goes to and ratio its device pixel ratio. At a
// fractional ratio the rounded size and corner can add up to a pixel beyond the edge that the
// rectangle asks for (a window docked at the screen's edge then shows a column on the next
// monitor), and some server pixels cannot be reached at all.
//
// This gives the whole logical rectangle whose server rectangle comes closest to `bounds`
// scaled the same way. An edge of `bounds` that falls on a whole server pixel (a monitor's or a
// panel's edge) is met exactly wherever Qt can reach that pixel, and otherwise missed on the
// inside, never beyond; the other edges follow the size within a pixel. At ratio 1 it is
// `bounds` rounded. Where Qt cannot meet both edges of an axis, the one nearer the screen's
// own edge is met. `screen` is the screen's geometry as Qt gives it (its corner is the
// origin).
QRect snapToServerPixels(const QRectF &bounds, double ratio, const QRectF &screen);

// The server rectangle that Qt makes of a logical one, as above.
QRect serverPixelsOf(const QRect &logical, double ratio, QPoint origin);

}  // namespace ostrel
