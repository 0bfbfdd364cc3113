#include "desktop/platform/linux/edge_monitor.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

struct EdgeCase {
    const char *name;
    QPoint pointer;
    QRect screen;
    bool onRight;
    int threshold;
    bool atEdge;
};

class ScreenEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ScreenEdgeTest, PointerIsAtTheWatchedEdgeOnlyWithinThreshold)
{
    const EdgeCase &c = GetParam();
    EXPECT_EQ(isAtScreenEdge(c.pointer, c.screen, c.onRight, c.threshold), c.atEdge) << c.name;
}

const QRect fullHd(0, 0, 1920, 1080);
const QRect secondDisplay(1920, 0, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenEdgeTest,
    ::testing::Values(EdgeCase{"last column, right", {1919, 500}, fullHd, true, 1, true},
                      EdgeCase{"one in, right", {1918, 500}, fullHd, true, 1, false},
                      EdgeCase{"within wider threshold", {1917, 500}, fullHd, true, 3, true},
                      EdgeCase{"beyond wider threshold", {1916, 500}, fullHd, true, 3, false},
                      EdgeCase{"first column, left", {0, 500}, fullHd, false, 1, true},
                      EdgeCase{"one in, left", {1, 500}, fullHd, false, 1, false},
                      EdgeCase{"left edge while right is watched", {0, 500}, fullHd, true, 1, false},
                      EdgeCase{"right edge while left is watched", {1919, 500}, fullHd, false, 1,
                               false},
                      EdgeCase{"on the display beyond", {1920, 500}, fullHd, true, 1, false},
                      EdgeCase{"below the screen", {1919, 1080}, fullHd, true, 1, false},
                      EdgeCase{"top corner", {1919, 0}, fullHd, true, 1, true},
                      EdgeCase{"screen not at the origin", {1920, 10}, secondDisplay, false, 1,
                               true}));

struct Sample {
    bool atEdge;
    qint64 ms;
    bool triggers;
};

struct DwellCase {
    const char *name;
    int dwellMs;
    int cooldownMs;
    std::vector<Sample> samples;
};

class EdgeDwellTest : public ::testing::TestWithParam<DwellCase> {};

TEST_P(EdgeDwellTest, TriggersOncePerRestAfterDwellAndCooldown)
{
    const DwellCase &c = GetParam();
    EdgeDwell dwell(c.dwellMs, c.cooldownMs);
    for (const Sample &sample : c.samples) {
        EXPECT_EQ(dwell.sample(sample.atEdge, sample.ms), sample.triggers)
            << c.name << ": sample at " << sample.ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeDwellTest,
    ::testing::Values(
        DwellCase{"a rest shorter than the dwell time does nothing",
                  200,
                  800,
                  {{true, 0, false},
                   {true, 150, false},
                   {false, 190, false},
                   {true, 250, false},
                   {true, 449, false},
                   {true, 450, true}}},
        DwellCase{"a long rest triggers once",
                  200,
                  800,
                  {{false, 0, false},
                   {true, 10, false},
                   {true, 209, false},
                   {true, 210, true},
                   {true, 1500, false},
                   {true, 9000, false}}},
        DwellCase{"a rest within the cool-down waits for its end",
                  200,
                  800,
                  {{true, 0, false},
                   {true, 200, true},
                   {false, 300, false},
                   {true, 400, false},
                   {true, 600, false},
                   {true, 999, false},
                   {true, 1000, true},
                   {true, 2000, false}}},
        DwellCase{"a rest after the cool-down triggers after its dwell",
                  200,
                  800,
                  {{true, 0, false},
                   {true, 200, true},
                   {false, 300, false},
                   {true, 1200, false},
                   {true, 1399, false},
                   {true, 1400, true}}},
        DwellCase{"no dwell time triggers on arrival",
                  0,
                  0,
                  {{true, 5, true}, {true, 6, false}, {false, 7, false}, {true, 8, true}}}));

}  // namespace
}  // namespace ostrel
