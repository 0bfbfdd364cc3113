#include "app/run_end.h"
#include "app/work_in_flight.h"
#include "core/clipboard/clipboard_notifier.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// A read of the clipboard that was not started as counted work (the read at start, the one
// after a wake-up) and whose addition is still being saved when the end of the run begins.
class RunEndTest : public ::testing::Test {
protected:
    RunEndTest()
    {
        clipboard.putItems({test::FakeClipboardItem{.plainText = QStringLiteral("copied just before Quit")}});
        notifier.setRootMounted([] { return true; });
    }

    void addSlowly(std::chrono::milliseconds save)
    {
        notifier.setEntryAdder([added = added, save](const ClipboardState &,
                                                     const std::optional<QString> &)
                                   -> QCoro::Task<std::optional<qint64>> {
            co_await QCoro::sleepFor(save);
            *added = true;
            co_return std::optional<qint64>{1};
        });
    }

    test::FakeClipboard clipboard;
    test::FakeHostChannel host;
    ClipboardNotifier notifier{clipboard, host};
    std::shared_ptr<bool> added = std::make_shared<bool>(false);
    WorkInFlight counted;  // nothing in it
    quarn::DebugService debug;
    quarn::Quarn engine{quarn::FileLayer::platform(), debug};
};

TEST_F(RunEndTest, AReadInFlightOutsideTheCountedWorkEndsBeforeTheRun)
{
    addSlowly(300ms);
    notifier.onClipboardChanged();
    ASSERT_EQ(notifier.readsInFlight(), 1);
    test::runTask(endRun(counted, nullptr, engine, &notifier));
    EXPECT_TRUE(*added) << "the end of the run did not wait for the capture's save";
    EXPECT_EQ(notifier.readsInFlight(), 0);
}

TEST_F(RunEndTest, AReadThatDoesNotEndIsLeftAtTheBound)
{
    addSlowly(2s);
    notifier.onClipboardChanged();
    QElapsedTimer clock;
    clock.start();
    test::runTask(endRun(counted, nullptr, engine, &notifier, 200ms));
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_FALSE(*added);
    // The read ends on its own afterwards.
    while (notifier.readsInFlight() > 0)
        test::runTask(QCoro::sleepFor(50ms));
    EXPECT_TRUE(*added);
}

}  // namespace
}  // namespace ostrel
