#include "app/composition_root.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/state/providers.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

class SleepEventTest : public ::testing::Test {
protected:
    SleepEventTest()
    {
        clipboard.putItems({test::FakeClipboardItem{.plainText = QStringLiteral("before sleep")}});
        container.supply(clipboardAccessProvider, &clipboard);
        container.supply(hostChannelProvider, &host);
        ClipboardNotifier &notifier = container.read(clipboardProvider);
        notifier.setEntryAdder([this](const ClipboardState &, const std::optional<QString> &)
                                   -> QCoro::Task<std::optional<qint64>> {
            co_return std::optional<qint64>{++added};
        });
        notifier.setRootMounted([] { return true; });  // the adder above stands for the interface
        runTask(notifier.dispatch({.force = true}));
        added = 0;
    }

    void notice(const char *text)
    {
        test::runTask(onSleepEvent(QString::fromLatin1(text), container.read(clipboardProvider)));
        QCoreApplication::processEvents();
    }

    template <typename T>
    static T runTask(QCoro::Task<T> task) { return test::runTask(std::move(task)); }

    test::FakeClipboard clipboard;
    test::FakeHostChannel host;
    Container container;
    int added = 0;
};

TEST_F(SleepEventTest, WakeWithAnUnchangedClipboardAddsNothing)
{
    notice("woke_up");
    EXPECT_EQ(added, 0);
}

TEST_F(SleepEventTest, WakeAfterAChangeCapturesIt)
{
    clipboard.putItems({test::FakeClipboardItem{.plainText = QStringLiteral("copied while asleep")}});
    notice("woke_up");
    EXPECT_EQ(added, 1);
    EXPECT_EQ(container.read(clipboardProvider).state().text, QStringLiteral("copied while asleep"));
}

TEST_F(SleepEventTest, OtherNoticesAreIgnored)
{
    clipboard.putItems({test::FakeClipboardItem{.plainText = QStringLiteral("changed")}});
    notice("going_to_sleep");
    notice("");
    EXPECT_EQ(added, 0);
}

}  // namespace
}  // namespace ostrel
