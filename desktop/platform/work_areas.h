#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>

namespace ostrel {

// The part of each monitor that panels and docks leave free, where the platform knows better
// than the toolkit (on X11 the toolkit's available geometry ignores the panels as soon as there
// is more than one monitor). Rectangles are in the platform's own pixels, before any scaling.
// GUI thread only.
class WorkAreas : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The free part of the monitor whose top-left corner is nativeOrigin; none when the
    // platform has no better answer than the toolkit's (or no such monitor).
    virtual std::optional<QRect> workArea(QPoint nativeOrigin) const = 0;

signals:
    // A panel or dock came, went or changed what it reserves.
    void changed();
};

// The platform's work areas; never null.
std::unique_ptr<WorkAreas> createWorkAreas(QObject *parent = nullptr);

}  // namespace ostrel
