#include "desktop/window/pixel_grid.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

struct GridCase {
    const char *name;
    double ratio;
    QPoint origin;
    int screenRight;   // server pixels: the monitor's right edge (exclusive)
    double width;      // logical width of a window docked at that edge
};

class SnapToServerPixels : public ::testing::TestWithParam<GridCase> {};

// Docked at the right edge, the server's right edge is the monitor's exactly and the window is
// within a logical pixel or two of its width; docked at the left edge, the left edge is the monitor's.
TEST_P(SnapToServerPixels, DockedWindowMeetsTheMonitorsEdgeAndNeverGoesBeyond)
{
    const GridCase &c = GetParam();
    const double logicalRight = c.origin.x() + (c.screenRight - c.origin.x()) / c.ratio;
    const double top = 20.0 / c.ratio;  // a 20 px panel
    const double bottom = 900 / c.ratio;
    // The screen as Qt reports it: its corner kept, its size divided and rounded.
    const QRectF screen(c.origin, QSizeF(qRound((c.screenRight - c.origin.x()) / c.ratio), qRound(900 / c.ratio)));
    for (double width = c.width; width < c.width + 3; width += 0.5) {
        SCOPED_TRACE(width);
        const QRectF right(QPointF(logicalRight - width, top), QPointF(logicalRight, bottom));
        const QRect server = serverPixelsOf(snapToServerPixels(right, c.ratio, screen), c.ratio, c.origin);
        EXPECT_EQ(server.x() + server.width(), c.screenRight);
        EXPECT_LE(std::abs(server.width() - width * c.ratio), 2 * c.ratio + 1);
        EXPECT_GE(server.y(), 20);
        EXPECT_LE(server.y() + server.height(), 900);

        const QRectF left(QPointF(c.origin.x(), top), QPointF(c.origin.x() + width, bottom));
        const QRect fromLeft = serverPixelsOf(snapToServerPixels(left, c.ratio, screen), c.ratio, c.origin);
        EXPECT_EQ(fromLeft.x(), c.origin.x());
        EXPECT_LE(std::abs(fromLeft.width() - width * c.ratio), 2 * c.ratio + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapToServerPixels,
    ::testing::Values(
        // The window that went one pixel beyond a 1600 px screen at 1.5.
        GridCase{"OneAndAHalfOn1600", 1.5, QPoint(0, 0), 1600, 400},
        GridCase{"OneAndAHalfOn1001", 1.5, QPoint(0, 0), 1001, 400},
        GridCase{"OneAndAQuarterOn1001", 1.25, QPoint(0, 0), 1001, 333},
        GridCase{"OneAndAQuarterOnASecondMonitor", 1.25, QPoint(1001, 0), 1920, 400},
        GridCase{"OneAndThreeQuartersOn1366", 1.75, QPoint(0, 0), 1366, 280},
        GridCase{"WholeScaleIsPlainRounding", 1.0, QPoint(0, 0), 1920, 400},
        GridCase{"DoubleScale", 2.0, QPoint(0, 0), 2560, 650}),
    [](const ::testing::TestParamInfo<GridCase> &info) { return info.param.name; });

TEST(SnapToServerPixelsPlain, WholeRectanglesAtRatioOneStayAsTheyAre)
{
    const QRectF screen(0, 0, 1920, 1080);
    EXPECT_EQ(snapToServerPixels(QRectF(1520, 30, 400, 1050), 1, screen), QRect(1520, 30, 400, 1050));
    EXPECT_EQ(snapToServerPixels(QRectF(-400, 0, 400, 1080), 1, screen), QRect(-400, 0, 400, 1080));
}

}  // namespace
}  // namespace ostrel::test
