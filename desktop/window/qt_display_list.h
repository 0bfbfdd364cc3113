#pragma once

#include "desktop/window/display_list.h"

#include <QObject>
#include <QPointer>

class QScreen;

namespace ostrel {

class WorkAreas;

// The displays as Qt's screens, in Qt's logical pixels; the scale factor is the screen's device
// pixel ratio. The work area is the platform's (WorkAreas) where it answers, converted the way
// Qt places windows (a screen keeps its corner, its size is divided by the ratio), else the
// screen's available geometry. changed() tells when a screen came or went, the primary screen
// changed, or a screen's geometry or work area changed; the work areas must outlive this object.
// GUI thread only.
class QtDisplayList : public QObject, public DisplayList {
    Q_OBJECT
public:
    explicit QtDisplayList(const WorkAreas *workAreas = nullptr, QObject *parent = nullptr);

    QList<Display> displays() const override;
    std::optional<Display> primaryDisplay() const override;

    Display displayOf(const QScreen &screen) const;

signals:
    void changed();

private:
    void watchScreen(QScreen *screen);

    const WorkAreas *m_workAreas;
};

}  // namespace ostrel
