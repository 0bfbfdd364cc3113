#include "qt_display_list.h"

#include <QGuiApplication>
#include <QScreen>

namespace ostrel {

Display QtDisplayList::displayOf(const QScreen &screen)
{
    const QRect available = screen.availableGeometry();
    return Display{
        .size = QSizeF(screen.geometry().size()),
        .workAreaPosition = QPointF(available.topLeft()),
        .workAreaSize = QSizeF(available.size()),
        .scaleFactor = screen.devicePixelRatio(),
    };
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
