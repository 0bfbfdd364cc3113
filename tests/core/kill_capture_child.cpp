// The other process of the kill-at-every-write test: the program's real capture path (clipboard
// notifier, addToHistory, the history notifier, the persistence service, the box) over a fake
// clipboard, in the support folder it is given, on a file layer that kills the process at its
// nth write to a box file.
//   history_kill_child <folder> plain|encrypted <step> [<n> [<frames>]]
// With <frames>, the killed write lets its first <frames> whole frames reach the file.
// Steps: "setup" (three captures), "setup10" (depth 10 and ten captures), "new", "recopy" (the
// oldest entry's text copied again), "trim" (a capture at depth 10 with ten entries),
// "favorite" (toggles the middle entry), "delete" (the middle entry), "clear" (the history).
// Exits 0 when the step ran to its end without the kill.

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/clear_history.h"
#include "core/history/history_notifier.h"
#include "core/ports/clear_dialog.h"
#include "core/ports/screen_context.h"
#include "core/state/container.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/settings_store.h"
#include "core/storage/support_folder.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/quarn_engine.h"
#include "store/testing/file_layer_faults.h"
#include "tests/core/kill_capture_support.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fake_secure_storage.h"

#include <QGuiApplication>

#include <cstdio>

using namespace ostrel;
using test::runTask;

namespace {

class MountedScreen : public ScreenContext {
public:
    bool isMounted() const override { return true; }
    void showErrorMessage(const QString &text) override
    {
        std::fprintf(stderr, "error shown: %s\n", qPrintable(text));
    }
};

class ClearEverything : public ClearDialog {
public:
    QCoro::Task<std::optional<int>> ask(ScreenContext &) override
    {
        co_return std::optional<int>{clearHistoryBit | clearFavoritesBit};
    }
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr,
                     "usage: history_kill_child <folder> plain|encrypted <step> [<n> [<frames>]]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray step = argv[3];
    setSupportFolderOverride(folder);

    quarn::FaultyFileLayer files;
    if (argc >= 5)
        files.killAt(quarn::FileOp::Write, QByteArray(argv[4]).toInt(), QStringLiteral(".quarn"),
                     argc == 6 ? -QByteArray(argv[5]).toInt() : 0);
    quarn::DebugService debug;
    quarn::Quarn engine(files, debug);
    test::FakeSecureStorage storage;
    storage.setItem(killtest::keyItem, killtest::keyBase64());
    HistoryEncryptionKeyStore keys(storage);
    std::unique_ptr<PersistenceService> persistence = runTask(initPersistence(engine, keys));
    if (!persistence->historyBox()) {
        std::fprintf(stderr, "no history box\n");
        return 3;
    }

    test::FakeClipboard clipboard;
    test::FakeHostChannel host;
    MountedScreen root;
    auto container = std::make_unique<Container>();
    container->supply(persistenceProvider, persistence.get());
    container->supply(clipboardAccessProvider, &clipboard);
    container->supply(hostChannelProvider, &host);
    container->supply(rootContextProvider, &root);
    ClipboardNotifier &notifier = container->read(clipboardProvider);
    HistoryNotifier &history = container->read(historyProvider);
    const auto copy = [&](const QString &text) {
        clipboard.putItems({test::FakeClipboardItem{.plainText = text}});
        runTask(notifier.dispatch(ReadClipboardAction{}));
    };
    const QList<ClipboardEntry> entries = history.state();

    if (step == "setup") {
        for (int i = 1; i <= 3; ++i)
            copy(killtest::setupText(i));
    } else if (step == "setup10") {
        runTask(persistence->settings().setInt(QStringLiteral("history_depth"), 10));
        for (int i = 1; i <= 10; ++i)
            copy(killtest::setupText(i));
    } else if (step == "new" || step == "trim") {
        copy(killtest::newText);
    } else if (step == "recopy") {
        copy(entries.last().text->toString());
    } else if (step == "favorite") {
        const ClipboardEntry &middle = entries[entries.size() / 2];
        runTask(history.dispatch(SetFavoriteAction{middle.id, !middle.isFavorite}));
    } else if (step == "delete") {
        runTask(history.dispatch(DeleteEntryAction{entries[entries.size() / 2].id}));
    } else if (step == "clear") {
        ClearEverything dialog;
        runTask(clearHistory(root, ClearHistoryServices{history, *persistence, clipboard},
                             std::nullopt, dialog));
    } else {
        std::fprintf(stderr, "unknown step %s\n", step.constData());
        return 2;
    }
    container.reset();
    runTask(persistence->historyBox()->box().close());
    return 0;
}
