// What the history benchmarks share: secrets kept in memory, a clipboard of plain text, a host
// that names the source app, a mounted root, a way to run a task to its end, and a full history.
#pragma once

#include "core/ports/clipboard_access.h"
#include "core/ports/host_channel.h"
#include "core/ports/screen_context.h"
#include "core/ports/secure_storage.h"
#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QEventLoop>
#include <QHash>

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

}  // namespace ostrel::bench
