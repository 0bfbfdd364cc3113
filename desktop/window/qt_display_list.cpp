#include "qt_display_list.h"

#include "desktop/platform/work_areas.h"

#include <QGuiApplication>
#include <QScreen>

namespace ostrel {

QtDisplayList::QtDisplayList(const WorkAreas *workAreas, QObject *parent)
    : QObject(parent), m_workAreas(workAreas)
{
    if (m_workAreas)
        connect(m_workAreas, &WorkAreas::changed, this, &QtDisplayList::changed);
    if (!qGuiApp)
        return;
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        emit changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &QtDisplayList::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &QtDisplayList::changed);
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
}

void QtDisplayList::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &QtDisplayList::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &QtDisplayList::changed);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &QtDisplayList::changed);
}

Display QtDisplayList::displayOf(const QScreen &screen) const
{
    const QRect geometry = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    Display display{
        .size = QSizeF(geometry.size()),
        .workAreaPosition = QPointF(screen.availableGeometry().topLeft()),
        .workAreaSize = QSizeF(screen.availableGeometry().size()),
        .scaleFactor = ratio,
    };
    // Qt keeps a screen's corner in the server's pixels and scales what lies beyond it.
    const QPoint origin = geometry.topLeft();
    if (const std::optional<QRect> native = m_workAreas ? m_workAreas->workArea(origin) : std::nullopt) {
        const QPointF corner = QPointF(origin) + QPointF(native->topLeft() - origin) / ratio;
        display.workAreaPosition = corner;
        display.workAreaSize = QSizeF(native->size()) / ratio;
    }
    return display;
}

QList<Display> QtDisplayList::displays() const
{
    QList<Display> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append(displayOf(*screen));
    return result;
}

std::optional<Display> QtDisplayList::primaryDisplay() const
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return std::nullopt;
    return displayOf(*primary);
}

}  // namespace ostrel
