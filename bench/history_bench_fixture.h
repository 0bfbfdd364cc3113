// What the history benchmarks share: secrets kept in memory, a clipboard of plain text, a host
// that names the source app, a mounted root, a way to run a task to its end, and a full history.
#pragma once

#include "core/ports/clipboard_access.h"
#include "core/ports/host_channel.h"
#include "core/ports/screen_context.h"
#include "core/ports/secure_storage.h"
#include "core/records/clipboard_entry.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/settings_store_access.h"
#include "core/storage/support_folder.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

namespace ostrel::bench {

class MemorySecrets : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        co_return m_items.contains(name) ? std::optional<QString>(m_items.value(name))
                                         : std::optional<QString>();
    }
    QCoro::Task<void> write(QString name, QString text) override
    {
        m_items.insert(name, text);
        co_return;
    }

private:
    QHash<QString, QString> m_items;
};

// Secrets kept as one file per item in a folder, so that a fresh process opens the encrypted
// box that another one wrote.
class FolderSecrets : public SecureStorage {
public:
    explicit FolderSecrets(QString folder) : m_folder(std::move(folder)) {}
    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        QFile file(QDir(m_folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            co_return std::nullopt;
        co_return QString::fromUtf8(file.readAll());
    }
    QCoro::Task<void> write(QString name, QString text) override
    {
        QDir().mkpath(m_folder);
        QFile file(QDir(m_folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw SecureStorageError("cannot write the bench secret");
        file.write(text.toUtf8());
        co_return;
    }

private:
    QString m_folder;
};

// One item of plain text, as another program leaves it.
class TextItem : public ClipboardItem {
public:
    bool offersFileUri() const override { return false; }
    std::optional<QString> readFileUri() override { return std::nullopt; }
    bool offersUrl() const override { return false; }
    std::optional<QString> readUrl() override { return std::nullopt; }
    bool offersImage(ImageFormat) const override { return false; }
    std::optional<QByteArray> readImage(ImageFormat) override { return std::nullopt; }
    bool offersPlainText() const override { return true; }
    bool offersHtml() const override { return false; }
};

class TextClipboard : public ClipboardAccess {
public:
    std::unique_ptr<ClipboardReader> reader() override
    {
        class Reader : public ClipboardReader {
        public:
            explicit Reader(QString text) : m_text(std::move(text)) {}
            std::vector<ClipboardItem *> items() override { return {&m_item}; }
            std::optional<QString> readPlainText() override { return m_text; }
            std::optional<QString> readHtml() override { return std::nullopt; }
            bool markedSecret() override { return false; }

        private:
            QString m_text;
            TextItem m_item;
        };
        return std::make_unique<Reader>(text);
    }
    void write(const QList<ClipboardWriteItem> &) override {}
    // Another program copies: the text changes and the change is announced.
    void copy(QString next)
    {
        text = std::move(next);
        emit changed();
    }
    QString text;
};

class NamingHost : public HostChannel {
public:
    QCoro::Task<QVariant> invokeMethod(QString, QVariantMap) override
    {
        co_return QVariant(QStringLiteral("Editor"));
    }
};

class MountedRoot : public ScreenContext {
public:
    bool isMounted() const override { return true; }
    void showErrorMessage(const QString &) override {}
};

template <typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    auto driver = [](QCoro::Task<T> t, std::optional<T> *out, QEventLoop *l) -> QCoro::Task<void> {
        *out = co_await t;
        l->quit();
    }(std::move(task), &result, &loop);
    if (!result)
        loop.exec();
    return std::move(*result);
}

inline void run(QCoro::Task<void> task)
{
    bool done = false;
    QEventLoop loop;
    auto driver = [](QCoro::Task<void> t, bool *d, QEventLoop *l) -> QCoro::Task<void> {
        co_await t;
        *d = true;
        l->quit();
    }(std::move(task), &done, &loop);
    if (!done)
        loop.exec();
}

// A history at its depth, newest first, as a long run would have left it.
inline QList<ClipboardEntry> fullHistory(int depth)
{
    QList<ClipboardEntry> full;
    full.reserve(depth);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int id = depth; id >= 1; --id)
        full.append(ClipboardEntry{.id = id,
                                   .text = QStringLiteral("Earlier clipboard text number %1").arg(id),
                                   .hash = id,
                                   .appName = QStringLiteral("Editor"),
                                   .timestamp = now});
    return full;
}

// One run over an encrypted history box in a scratch support folder, full at `depth` as a long
// run would have left it, with the container over this fixture's clipboard, host and root and
// the history depth set. `opened` is false when the box did not open. Closes the box at the end.
class FullHistoryRun {
public:
    FullHistoryRun(quarn::FileLayer &files, int depth)
        : engine(std::make_unique<quarn::Quarn>(files, debug))
    {
        setSupportFolderOverride(folder.path());
        persistence = run(initPersistence(*engine, keys));
        opened = persistence->historyBox() != nullptr;
        if (!opened)
            return;
        const QList<ClipboardEntry> full = fullHistory(depth);
        run(persistence->saveHistory(true, full, {.changed = full}));
        run(persistence->historyBox()->setNextId(depth));
        container = std::make_unique<Container>();
        container->supply(persistenceProvider, persistence.get());
        container->supply(clipboardAccessProvider, static_cast<ClipboardAccess *>(&clipboard));
        container->supply(hostChannelProvider, static_cast<HostChannel *>(&host));
        container->supply(rootContextProvider, static_cast<ScreenContext *>(&root));
        run(container->read(settingsProvider).set<&SettingsState::historyDepth>(depth));
    }
    ~FullHistoryRun()
    {
        container.reset();
        if (persistence && persistence->historyBox())
            run(persistence->historyBox()->box().close());
        persistence.reset();
        engine.reset();
        setSupportFolderOverride(std::nullopt);
    }
    FullHistoryRun(const FullHistoryRun &) = delete;
    FullHistoryRun &operator=(const FullHistoryRun &) = delete;

    QTemporaryDir folder;
    quarn::DebugService debug;
    std::unique_ptr<quarn::Quarn> engine;
    MemorySecrets secrets;
    HistoryEncryptionKeyStore keys{secrets};
    std::unique_ptr<PersistenceService> persistence;
    TextClipboard clipboard;
    NamingHost host;
    MountedRoot root;
    std::unique_ptr<Container> container;
    bool opened = false;
};

inline constexpr int kibHistorySize = 10000;
inline constexpr int kibTextLength = 1024;

// Mixed-case words of 1,024 characters, as copied prose would be: Latin, or Cyrillic (two
// bytes of UTF-8 each).
inline QList<ClipboardEntry> kibHistory(bool cyrillic)
{
    const char16_t capital = cyrillic ? u'\u0410' : u'A';
    const char16_t small = cyrillic ? u'\u0430' : u'a';
    QRandomGenerator random(11);
    QList<ClipboardEntry> history;
    history.reserve(kibHistorySize);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int id = kibHistorySize; id >= 1; --id) {
        QString text;
        text.reserve(kibTextLength + 16);
        while (text.size() < kibTextLength) {
            const int length = 2 + int(random.bounded(9));
            for (int c = 0; c < length; ++c)
                text += QChar(char16_t((c == 0 && random.bounded(4) == 0 ? capital : small)
                                       + random.bounded(26)));
            text += QLatin1Char(' ');
        }
        text.truncate(kibTextLength);
        history.append(ClipboardEntry{.id = id,
                                      .text = text,
                                      .hash = qint64(random.generate64()),
                                      .appName = QStringLiteral("Editor"),
                                      .timestamp = now.addSecs(-id)});
    }
    return history;
}

// A support folder with the full history written by this process, then closed.
class WrittenHistory {
public:
    WrittenHistory(bool encrypted, bool cyrillic)
    {
        setSupportFolderOverride(folder.path());
        FolderSecrets secrets(folder.path() + QStringLiteral("/bench-secrets"));
        HistoryEncryptionKeyStore keys(secrets);
        quarn::DebugService debug;
        quarn::Quarn engine(quarn::FileLayer::platform(), debug);
        std::unique_ptr<PersistenceService> persistence = run(initPersistence(engine, keys));
        if (persistence->historyBox() && !encrypted) {
            run(saveStored(persistence->settings(), QStringLiteral("history_encryption"), false));
            run(persistence->resetHistoryStore(false));
        }
        if (persistence->historyBox()) {
            const QList<ClipboardEntry> full = kibHistory(cyrillic);
            run(persistence->saveHistory(true, full, {.changed = full}));
            run(persistence->historyBox()->setNextId(kibHistorySize));
            run(persistence->historyBox()->box().close());
            written = true;
        }
        setSupportFolderOverride(std::nullopt);
    }

    QTemporaryDir folder;
    bool written = false;
};

// Runs a benchmark's child process to its end and gives the figures of its one output line
// ("name=<n> ..."), by name; none, with its error output in `error`, when it failed.
inline std::map<QString, double> childFigures(const QString &program, const QStringList &arguments,
                                              QString *error)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        *error = QString::fromLocal8Bit(child.readAllStandardError());
        return {};
    }
    std::map<QString, double> figures;
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(\\d+)"));
    const QString line = QString::fromLocal8Bit(child.readAllStandardOutput());
    for (const QRegularExpressionMatch &m : pair.globalMatch(line))
        figures[m.captured(1)] = m.captured(2).toDouble();
    return figures;
}

// The resident memory of this process, in bytes.
inline qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// The CPU time of this process (all threads), or of the calling thread alone, in nanoseconds.
inline qint64 cpuNanoseconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace ostrel::bench
