// Prints the stored history as the next start of the program would load it: the name of the
// box that opened, then one line per entry, newest first: id, kind, text or image file name.
// Runs against the user's support folder and secure storage (the test points both at scratch
// ones). The program must not be running: the box is locked while it is open.
#include "core/records/clipboard_entry.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "desktop/platform/secure_storage_factory.h"
#include "store/box.h"
#include "store/quarn_engine.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

QCoro::Task<void> dump(int *code)
{
    try {
        const std::unique_ptr<ostrel::SecureStorage> storage = ostrel::createSecureStorage();
        ostrel::HistoryEncryptionKeyStore keys(*storage);
        const std::unique_ptr<ostrel::PersistenceService> persistence =
            co_await ostrel::initPersistence(quarn::Quarn::instance(), keys);
        if (!persistence->historyBox()) {
            std::printf("box: none\n");
        } else {
            std::printf("box: %s\n", qPrintable(persistence->historyBox()->box().name()));
            for (const ostrel::ClipboardEntry &entry : persistence->loadHistory()) {
                const QString kind = ostrel::toString(ostrel::entryType(entry)).section('.', 1);
                const QString content = entry.imageFile ? *entry.imageFile : ostrel::displayText(entry);
                std::printf("%lld\t%s\t%s\n", static_cast<long long>(entry.id), qPrintable(kind),
                            qPrintable(content));
            }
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
    int code = 1;
    QTimer::singleShot(0, &app, [&] { dump(&code); });
    QCoreApplication::exec();
    return code;
}
