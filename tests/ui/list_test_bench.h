#pragma once

#include "core/state/container.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"
#include "ui/controllers/history_list_controller.h"

#include <QObject>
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
// store in a scratch folder, a fake clipboard and host. For the list's Qt Quick Tests.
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

signals:
    void started();

private:
    QTemporaryDir m_scratch;
    std::shared_ptr<SettingsStore> m_settings;
    std::unique_ptr<PersistenceService> m_persistence;
    std::unique_ptr<FakeClipboard> m_clipboard;
    std::unique_ptr<FakeHostChannel> m_host;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<HistoryListController> m_list;
};

}  // namespace ostrel::test
