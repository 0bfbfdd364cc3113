// The stored history, outside the program:
//   history_dump                               prints it as the next start of the program
//                                              would load it: the name of the box that opened,
//                                              then one line per entry, newest first: id, kind,
//                                              text or image file name
//   history_dump --apps                        the same with the source application as a
//                                              fourth column
//   history_dump seed <minutes ago>=<text>...  adds text entries of those ages, newest first,
//                                              as earlier runs would have left them
// Runs against the user's support folder and secure storage (the test points both at scratch
// ones). The program must not be running: the box is locked while it is open.
#include "core/records/clipboard_entry.h"
#include "core/records/clipboard_state.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "desktop/platform/secure_storage_factory.h"
#include "store/box.h"
#include "store/quarn_engine.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

struct Seed {
    qint64 minutesAgo;
    QString text;
};

bool withApps = false;  // --apps

void print(ostrel::PersistenceService &persistence)
{
    std::printf("box: %s\n", qPrintable(persistence.historyBox()->box().name()));
    for (const ostrel::ClipboardEntry &entry : persistence.loadHistory()) {
        const QString kind = ostrel::toString(ostrel::entryType(entry)).section('.', 1);
        const QString content = entry.imageFile ? *entry.imageFile : ostrel::displayText(entry);
        if (withApps)
            std::printf("%lld\t%s\t%s\t%s\n", static_cast<long long>(entry.id), qPrintable(kind),
                        qPrintable(content), qPrintable(entry.appName));
        else
            std::printf("%lld\t%s\t%s\n", static_cast<long long>(entry.id), qPrintable(kind),
                        qPrintable(content));
    }
}

QCoro::Task<void> seed(ostrel::HistoryBoxStore &store, QList<Seed> seeds)
{
    std::sort(seeds.begin(), seeds.end(),
              [](const Seed &a, const Seed &b) { return a.minutesAgo < b.minutesAgo; });
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<ostrel::ClipboardEntry> entries;
    QList<qint64> order;
    for (const Seed &s : seeds) {
        ostrel::ClipboardEntry entry;
        entry.id = co_await store.takeNextId();
        entry.text = s.text;
        ostrel::ClipboardState state;
        state.text = s.text;
        entry.hash = ostrel::contentHash(state);
        // Half a minute more, so that the age shown is the whole number of minutes given.
        entry.timestamp = now.addSecs(-s.minutesAgo * 60 - 30);
        entries.append(entry);
        order.append(entry.id);
    }
    co_await store.writeChanges({}, order, false, entries);
}

QCoro::Task<void> run(std::optional<QList<Seed>> seeds, int *code)
{
    try {
        const std::unique_ptr<ostrel::SecureStorage> storage = ostrel::createSecureStorage();
        ostrel::HistoryEncryptionKeyStore keys(*storage);
        const std::unique_ptr<ostrel::PersistenceService> persistence =
            co_await ostrel::initPersistence(quarn::Quarn::instance(), keys);
        if (!persistence->historyBox()) {
            if (seeds)
                throw std::runtime_error("no history box opened");
            std::printf("box: none\n");
        } else {
            if (seeds)
                co_await seed(*persistence->historyBox(), *seeds);
            else
                print(*persistence);
            co_await persistence->historyBox()->box().close();
        }
        *code = 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "history_dump: %s\n", e.what());
        *code = 1;
    }
    QCoreApplication::exit(*code);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Ostrel"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    withApps = arguments.removeAll(QStringLiteral("--apps")) > 0;
    std::optional<QList<Seed>> seeds;
    const auto usage = [] {
        std::fprintf(stderr, "usage: history_dump [--apps] [seed <minutes ago>=<text>...]\n");
        return 2;
    };
    if (!arguments.isEmpty()) {
        if (arguments.first() != QLatin1String("seed"))
            return usage();
        seeds.emplace();
        for (const QString &argument : arguments.mid(1)) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            bool ok = false;
            const qint64 minutes = argument.left(equals).toLongLong(&ok);
            if (equals <= 0 || !ok || minutes < 0)
                return usage();
            seeds->append({minutes, argument.mid(equals + 1)});
        }
    }
    int code = 1;
    QTimer::singleShot(0, &app, [&] { run(seeds, &code); });
    QCoreApplication::exec();
    return code;
}
