#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace ostrel {

// The space a dock or panel reserves at the edges of the X screen (the root window), as its
// _NET_WM_STRUT_PARTIAL says: a band of `left` pixels along the root's left edge between
// leftStartY and leftEndY (inclusive), and so on for the other edges. Server pixels.
struct Strut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;

    // From the 12 items of _NET_WM_STRUT_PARTIAL, or the 4 of the older _NET_WM_STRUT (whose
    // bands run along the whole edge). None for any other count.
    static std::optional<Strut> fromItems(const std::vector<quint32> &items, QSize root);

    bool operator==(const Strut &) const = default;
};

// The part of one monitor that the struts leave free, in the root's pixels. A band reserves
// the monitor's whole side when it overlaps the monitor at all, as window managers do for a
// panel that spans only part of an edge; a band on another monitor leaves this one alone.
// When the struts would leave nothing, the whole monitor (a panel cannot own a monitor).
QRect monitorWorkArea(const QRect &monitor, QSize root, const QList<Strut> &struts);

}  // namespace ostrel
