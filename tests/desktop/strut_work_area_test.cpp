#include "desktop/platform/linux/strut_work_area.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// Two monitors side by side on one root, as RandR lays them out.
const QSize sideBySide(3200, 900);
const QRect leftMonitor(0, 0, 1600, 900);
const QRect rightMonitor(1600, 0, 1600, 900);

Strut partial(std::vector<quint32> items)
{
    return *Strut::fromItems(items, sideBySide);
}

struct WorkAreaCase {
    const char *name;
    QList<Strut> struts;
    QRect monitor;
    QRect expected;
};

class MonitorWorkArea : public ::testing::TestWithParam<WorkAreaCase> {};

TEST_P(MonitorWorkArea, LeavesTheMonitorLessTheBandsThatOverlapIt)
{
    const WorkAreaCase &c = GetParam();
    EXPECT_EQ(monitorWorkArea(c.monitor, sideBySide, c.struts), c.expected);
}

// A panel of 30 across part of the left monitor's top (the span 600..999), as trayer sets it.
const Strut topOfLeft = partial({0, 0, 30, 0, 0, 0, 0, 0, 600, 999, 0, 0});
// The same panel at the right end of the right monitor.
const Strut topOfRight = partial({0, 0, 30, 0, 0, 0, 0, 0, 3170, 3199, 0, 0});

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorWorkArea,
    ::testing::Values(
        WorkAreaCase{"NoStruts", {}, leftMonitor, leftMonitor},
        WorkAreaCase{"PartialTopReservesTheWholeTopOfItsMonitor", {topOfLeft}, leftMonitor,
                     QRect(0, 30, 1600, 870)},
        WorkAreaCase{"PartialTopLeavesTheOtherMonitorAlone", {topOfLeft}, rightMonitor, rightMonitor},
        WorkAreaCase{"PanelOnTheOtherMonitor", {topOfRight}, leftMonitor, leftMonitor},
        WorkAreaCase{"PanelOnTheOtherMonitorReservesThere", {topOfRight}, rightMonitor,
                     QRect(1600, 30, 1600, 870)},
        // The older hint spans the whole edge of the root, so both monitors.
        WorkAreaCase{"WholeEdgeStrutOnEveryMonitor", {*Strut::fromItems({0, 0, 26, 0}, sideBySide)},
                     rightMonitor, QRect(1600, 26, 1600, 874)},
        // A right strut counts from the root's right edge: it lies on the right monitor only.
        WorkAreaCase{"RightStrutOfTheRootIsOnTheRightMonitor",
                     {partial({0, 48, 0, 0, 0, 0, 0, 899, 0, 0, 0, 0})}, rightMonitor,
                     QRect(1600, 0, 1552, 900)},
        WorkAreaCase{"RightStrutOfTheRootLeavesTheLeftMonitor",
                     {partial({0, 48, 0, 0, 0, 0, 0, 899, 0, 0, 0, 0})}, leftMonitor, leftMonitor},
        WorkAreaCase{"LeftAndBottomTogether",
                     {partial({40, 0, 0, 0, 0, 899, 0, 0, 0, 0, 0, 0}),
                      partial({0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1599}), topOfLeft},
                     leftMonitor, QRect(40, 30, 1560, 846)},
        // The bigger of two panels on one side holds.
        WorkAreaCase{"TwoPanelsOnOneSide",
                     {topOfLeft, partial({0, 0, 50, 0, 0, 0, 0, 0, 0, 99, 0, 0})}, leftMonitor,
                     QRect(0, 50, 1600, 850)},
        WorkAreaCase{"StrutsThatLeaveNothingAreIgnored",
                     {partial({0, 0, 900, 0, 0, 0, 0, 0, 0, 1599, 0, 0}),
                      partial({0, 0, 0, 900, 0, 0, 0, 0, 0, 0, 0, 1599})},
                     leftMonitor, leftMonitor}),
    [](const ::testing::TestParamInfo<WorkAreaCase> &info) { return info.param.name; });

TEST(MonitorWorkAreaStacked, BottomStrutCountsFromTheRootsBottomEdge)
{
    // One monitor above the other: a bottom panel of the root lies on the lower one.
    const QSize root(1600, 1800);
    const QRect upper(0, 0, 1600, 900);
    const QRect lower(0, 900, 1600, 900);
    const Strut bottom = *Strut::fromItems({0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0, 1599}, root);
    EXPECT_EQ(monitorWorkArea(upper, root, {bottom}), upper);
    EXPECT_EQ(monitorWorkArea(lower, root, {bottom}), QRect(0, 900, 1600, 874));
}

TEST(StrutFromItems, TakesTwelveOrFourItemsAndClampsToTheRoot)
{
    EXPECT_FALSE(Strut::fromItems({}, sideBySide));
    EXPECT_FALSE(Strut::fromItems({0, 0, 30}, sideBySide));
    const std::optional<Strut> legacy = Strut::fromItems({0, 0, 30, 0}, sideBySide);
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->topEndX, 3199);
    const std::optional<Strut> huge =
        Strut::fromItems({0xffffffffu, 0, 0, 0, 0, 0xffffffffu, 0, 0, 0, 0, 0, 0}, sideBySide);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->left, 3200);
    EXPECT_EQ(huge->leftEndY, 900);
}

}  // namespace
}  // namespace ostrel::test
