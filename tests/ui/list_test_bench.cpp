#include "tests/ui/list_test_bench.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/settings_store.h"
#include "ui/models/history_list_model.h"

namespace ostrel::test {

ListTestBench::ListTestBench(QObject *parent) : QObject(parent) {}

ListTestBench::~ListTestBench()
{
    // The list watches the container's notifiers; the container goes before the services.
    m_list.reset();
    m_container.reset();
}

void ListTestBench::start(const QVariantList &entries)
{
    m_list.reset();
    m_container.reset();
    m_settings = SettingsStore::open(m_scratch.filePath(QStringLiteral("settings.json")));
    m_persistence = std::make_unique<PersistenceService>(
        m_settings, m_scratch.filePath(QStringLiteral("images")), nullptr, std::nullopt, false);
    // The entries through the model's own reading of maps.
    HistoryListModel reader;
    reader.setEntries(entries);
    m_persistence->setMemoryEntries(reader.listed());
    m_clipboard = std::make_unique<FakeClipboard>();
    m_host = std::make_unique<FakeHostChannel>();
    m_container = std::make_unique<Container>();
    m_container->supply(persistenceProvider, m_persistence.get());
    m_container->supply(clipboardAccessProvider, m_clipboard.get());
    m_container->supply(hostChannelProvider, m_host.get());
    m_list = std::make_unique<HistoryListController>(*m_container, nullptr);
    emit started();
}

void ListTestBench::setCurrent(qint64 id)
{
    ClipboardNotifier &clipboard = m_container->read(clipboardProvider);
    clipboard.set(clipboard.state().copyWith({.historyId = std::optional<qint64>(id)}));
}

QVariantList ListTestBench::historyIds() const
{
    QVariantList ids;
    for (const ClipboardEntry &e : m_container->read(historyProvider).state())
        ids << e.id;
    return ids;
}

int ListTestBench::clipboardWrites() const
{
    return int(m_clipboard->writes().size());
}

bool ListTestBench::lastWriteEmptied() const
{
    return !m_clipboard->writes().isEmpty() && m_clipboard->writes().last().isEmpty();
}

void ListTestBench::setAppFilter(const QVariant &name)
{
    m_container->read(filterProvider)
        .setAppFilter(name.isNull() || !name.isValid() ? std::nullopt
                                                       : std::optional(name.toString()));
}

void ListTestBench::setTypeFilter(const QVariant &index)
{
    m_container->read(filterProvider)
        .setTypeFilter(index.isNull() || !index.isValid() ? std::nullopt
                                                          : std::optional(index.toInt()));
}

void ListTestBench::setSearch(const QString &text)
{
    m_container->read(filterProvider).setSearchString(text);
}

QVariant ListTestBench::appFilter() const
{
    const auto &name = m_container->read(filterProvider).state().filterAppName;
    return name ? QVariant(*name) : QVariant();
}

QVariant ListTestBench::typeFilter() const
{
    const auto &index = m_container->read(filterProvider).state().filterTypeIndex;
    return index ? QVariant(*index) : QVariant();
}

bool ListTestBench::favorite(qint64 id) const
{
    for (const ClipboardEntry &e : m_container->read(historyProvider).state())
        if (e.id == id)
            return e.isFavorite;
    return false;
}

}  // namespace ostrel::test
