#include "pixel_grid.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace ostrel {

namespace {

// How much a pixel off an edge costs. An edge that falls on a whole server pixel is a real
// one (a monitor's or a panel's edge, or a whole scaled size from one): going beyond it shows
// on the neighbour, so it counts most, and falling short of it leaves a gap. An edge between
// server pixels only follows from a wanted size, and a pixel either way is as good.
struct EdgeWeights {
    long beyond;
    long short_of;
};

EdgeWeights weightsFor(double serverEdge, bool nearerTheScreensEdge)
{
    const bool whole = std::abs(serverEdge - std::round(serverEdge)) < 1e-6;
    if (!whole)
        return EdgeWeights{2, 1};
    // Where both edges are real and Qt cannot meet both, the one at the screen's edge wins.
    return nearerTheScreensEdge ? EdgeWeights{10000, 1000} : EdgeWeights{1000, 100};
}

struct Span {
    int position = 0;
    int length = 0;
};

// One axis: the whole logical span [position, position + length) whose server span misses the
// server span of [from, to) at the least cost.
Span snapAxis(double from, double to, double ratio, int origin, double screenFrom, double screenTo)
{
    const bool startNearer = std::abs(from - screenFrom) <= std::abs(to - screenTo);
    const double serverFrom = origin + (from - origin) * ratio;
    const double serverTo = origin + (to - origin) * ratio;
    const int wantedStart = qRound(serverFrom);
    const int wantedEnd = qRound(serverTo);
    const EdgeWeights startWeights = weightsFor(serverFrom, startNearer);
    const EdgeWeights endWeights = weightsFor(serverTo, !startNearer);
    const double length = to - from;
    Span best{qRound(from), qRound(length)};
    long bestCost = std::numeric_limits<long>::max();
    double bestDistance = 0;
    for (int p = int(std::floor(from)) - 2; p <= int(std::ceil(from)) + 2; ++p) {
        for (int l = std::max(1, int(std::floor(length)) - 2); l <= int(std::ceil(length)) + 2; ++l) {
            const int start = origin + qRound((p - origin) * ratio);
            const int end = start + qRound(l * ratio);
            const long cost = startWeights.beyond * std::max(0, wantedStart - start) +
                              startWeights.short_of * std::max(0, start - wantedStart) +
                              endWeights.beyond * std::max(0, end - wantedEnd) +
                              endWeights.short_of * std::max(0, wantedEnd - end);
            const double distance = std::abs(p - from) + std::abs(l - length);
            if (cost < bestCost || (cost == bestCost && distance < bestDistance)) {
                best = Span{p, l};
                bestCost = cost;
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace

QRect snapToServerPixels(const QRectF &bounds, double ratio, const QRectF &screen)
{
    if (ratio <= 0 || !std::isfinite(ratio))
        ratio = 1;
    const QPoint origin = screen.topLeft().toPoint();
    const Span x = snapAxis(bounds.left(), bounds.right(), ratio, origin.x(), screen.left(), screen.right());
    const Span y = snapAxis(bounds.top(), bounds.bottom(), ratio, origin.y(), screen.top(), screen.bottom());
    return QRect(x.position, y.position, x.length, y.length);
}

QRect serverPixelsOf(const QRect &logical, double ratio, QPoint origin)
{
    const QPoint corner = origin + QPoint(qRound((logical.x() - origin.x()) * ratio),
                                          qRound((logical.y() - origin.y()) * ratio));
    return QRect(corner, QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

}  // namespace ostrel
