#pragma once

#include "core/state/container.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fake_share_sheet.h"
#include "ui/controllers/history_list_controller.h"

#include <QMimeData>
#include <QObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ostrel {
class PersistenceService;
class SettingsStore;
}

namespace ostrel::test {

// The history list's state over a real state container: a memory-mode history, a settings
// store in a scratch folder, a fake clipboard, host and share sheet, and a screen that records
// its error messages. For the list's and the main window's Qt Quick Tests; it also sends drags
// to a window the way the platform does.
class ListTestBench : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::HistoryListController *listState READ listState NOTIFY started)
public:
    explicit ListTestBench(QObject *parent = nullptr);
    ~ListTestBench() override;

    HistoryListController *listState() const { return m_list.get(); }

    // Starts the history with these entries (maps as HistoryListModel::setEntries takes them),
    // newest first, and builds the list's state over it.
    Q_INVOKABLE void start(const QVariantList &entries);
    // Marks the entry as the one holding the clipboard's content.
    Q_INVOKABLE void setCurrent(qint64 id);
    Q_INVOKABLE QVariantList historyIds() const;
    Q_INVOKABLE int clipboardWrites() const;
    // Whether the last write emptied the clipboard.
    Q_INVOKABLE bool lastWriteEmptied() const;
    Q_INVOKABLE void setAppFilter(const QVariant &name);
    Q_INVOKABLE void setTypeFilter(const QVariant &index);
    Q_INVOKABLE void setSearch(const QString &text);
    Q_INVOKABLE QVariant appFilter() const;
    Q_INVOKABLE QVariant typeFilter() const;
    Q_INVOKABLE bool favorite(qint64 id) const;
    // The file URIs of the last clipboard write.
    Q_INVOKABLE QStringList lastWriteUris() const;
    // Whether the share sheet exists (for the next start), and a failure for the next shares.
    Q_INVOKABLE void setShareAvailable(bool available) { m_shares.available = available; }
    Q_INVOKABLE void failShares(const QString &text) { m_shares.failure = text; }
    // Every share so far: { paths, text }.
    Q_INVOKABLE QVariantList shares() const;
    Q_INVOKABLE QStringList errorMessages() const { return m_errors; }
    Q_INVOKABLE QString imagesDirectory() const;

    // A drag that enters the item's window at the item's centre and moves there once, carrying
    // `content`: { urls: [text], text, own } (own: marked as one of our cards). Answers how the
    // window took the move: { accepted, action }.
    Q_INVOKABLE QVariantMap dragInto(QQuickItem *item, const QVariantMap &content);
    // Ends that drag with a drop there (true) or by leaving the window; answers whether the
    // drop was accepted.
    Q_INVOKABLE bool endDrag(bool drop);

signals:
    void started();

private:
    QTemporaryDir m_scratch;
    std::shared_ptr<SettingsStore> m_settings;
    std::unique_ptr<PersistenceService> m_persistence;
    std::unique_ptr<FakeClipboard> m_clipboard;
    std::unique_ptr<FakeHostChannel> m_host;
    FakeShareSheet m_shares;
    QStringList m_errors;
    std::unique_ptr<ScreenContext> m_screen;
    std::unique_ptr<QMimeData> m_dragData;
    QPointer<QQuickItem> m_dragItem;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<HistoryListController> m_list;
};

}  // namespace ostrel::test
