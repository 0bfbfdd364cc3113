#include "strut_work_area.h"

#include <algorithm>
#include <optional>

namespace ostrel {

std::optional<Strut> Strut::fromItems(const std::vector<quint32> &items, QSize root)
{
    if (items.size() != 12 && items.size() != 4)
        return std::nullopt;
    // Values beyond the root are bogus; clamping keeps a broken panel from wrapping around.
    const auto item = [&](std::size_t i, int limit) {
        return int(std::min<quint32>(items[i], quint32(std::max(limit, 0))));
    };
    Strut s;
    s.left = item(0, root.width());
    s.right = item(1, root.width());
    s.top = item(2, root.height());
    s.bottom = item(3, root.height());
    if (items.size() == 4) {
        s.leftEndY = s.rightEndY = root.height() - 1;
        s.topEndX = s.bottomEndX = root.width() - 1;
        return s;
    }
    s.leftStartY = item(4, root.height());
    s.leftEndY = item(5, root.height());
    s.rightStartY = item(6, root.height());
    s.rightEndY = item(7, root.height());
    s.topStartX = item(8, root.width());
    s.topEndX = item(9, root.width());
    s.bottomStartX = item(10, root.width());
    s.bottomEndX = item(11, root.width());
    return s;
}

QRect monitorWorkArea(const QRect &monitor, QSize root, const QList<Strut> &struts)
{
    int left = monitor.left();
    int top = monitor.top();
    int right = monitor.right();  // inclusive, as QRect keeps it
    int bottom = monitor.bottom();
    const auto band = [](int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); };
    for (const Strut &s : struts) {
        if (s.left > 0 && band(0, s.leftStartY, s.left - 1, s.leftEndY).intersects(monitor))
            left = std::max(left, s.left);
        if (s.right > 0 &&
            band(root.width() - s.right, s.rightStartY, root.width() - 1, s.rightEndY).intersects(monitor))
            right = std::min(right, root.width() - s.right - 1);
        if (s.top > 0 && band(s.topStartX, 0, s.topEndX, s.top - 1).intersects(monitor))
            top = std::max(top, s.top);
        if (s.bottom > 0 &&
            band(s.bottomStartX, root.height() - s.bottom, s.bottomEndX, root.height() - 1)
                .intersects(monitor))
            bottom = std::min(bottom, root.height() - s.bottom - 1);
    }
    if (left > right || top > bottom)
        return monitor;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace ostrel
