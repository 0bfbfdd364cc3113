#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace ostrel {

// A display as the display list reports it, in logical pixels: its full size and, where the
// system tells them, the work area (the part that panels leave free) and the scale factor.
struct Display {
    QSizeF size;
    std::optional<QPointF> workAreaPosition;
    std::optional<QSizeF> workAreaSize;
    std::optional<double> scaleFactor;
};

// The display list facility. Either call may fail with an exception. GUI thread only.
class DisplayList {
public:
    virtual ~DisplayList() = default;

    // Every display, in the order the system lists them; empty when none is connected.
    virtual QList<Display> displays() const = 0;
    // None when no display is connected.
    virtual std::optional<Display> primaryDisplay() const = 0;
};

}  // namespace ostrel
