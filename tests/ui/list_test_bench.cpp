#include "tests/ui/list_test_bench.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/settings_store.h"
#include "core/ports/screen_context.h"
#include "ui/models/entry_drag_data.h"
#include "ui/models/history_list_model.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QUrl>

namespace ostrel::test {
namespace {

class RecordingScreen : public ScreenContext {
public:
    explicit RecordingScreen(QStringList &errors) : m_errors(errors) {}
    bool isMounted() const override { return true; }
    void showErrorMessage(const QString &text) override { m_errors << text; }

private:
    QStringList &m_errors;
};

}  // namespace

ListTestBench::ListTestBench(QObject *parent) : QObject(parent) {}

ListTestBench::~ListTestBench()
{
    // The list watches the container's notifiers; the container goes before the services.
    m_list.reset();
    m_container.reset();
}

QStringList ListTestBench::lastWriteUris() const
{
    QStringList uris;
    if (m_clipboard->writes().isEmpty())
        return uris;
    for (const ClipboardWriteItem &item : m_clipboard->writes().last())
        if (item.fileUri)
            uris << *item.fileUri;
    return uris;
}

QVariantList ListTestBench::shares() const
{
    QVariantList out;
    for (const FakeShareSheet::Share &share : m_shares.shares)
        out << QVariantMap{{QStringLiteral("paths"), share.paths}, {QStringLiteral("text"), share.text}};
    return out;
}

QString ListTestBench::imagesDirectory() const
{
    return m_persistence ? m_persistence->imagesDirectory() : QString();
}

QVariantMap ListTestBench::dragInto(QQuickItem *item, const QVariantMap &content)
{
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return {};
    m_dragItem = item;
    m_dragData = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QVariant &url : content.value(QStringLiteral("urls")).toList())
        urls << QUrl(url.toString());
    if (!urls.isEmpty())
        m_dragData->setUrls(urls);
    if (content.contains(QStringLiteral("text")))
        m_dragData->setText(content.value(QStringLiteral("text")).toString());
    if (content.value(QStringLiteral("own")).toBool())
        m_dragData->setData(QLatin1String(entryDragFormat), "1");
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // As the platform does: an enter, then a move whose answer decides the pointer's state.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, m_dragData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, m_dragData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    return {{QStringLiteral("accepted"), move.isAccepted()},
            {QStringLiteral("action"), int(move.isAccepted() ? move.dropAction() : Qt::IgnoreAction)}};
}

bool ListTestBench::endDrag(bool drop)
{
    QQuickWindow *window = m_dragItem ? m_dragItem->window() : nullptr;
    if (!window || !m_dragData)
        return false;
    bool accepted = false;
    if (drop) {
        const QPointF at = m_dragItem->mapToScene(QPointF(m_dragItem->width() / 2, m_dragItem->height() / 2));
        QDropEvent event(at, Qt::CopyAction, m_dragData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
        accepted = event.isAccepted();
    } else {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(window, &event);
    }
    return accepted;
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
    m_errors.clear();
    m_shares.shares.clear();
    m_shares.failure.reset();
    m_screen = std::make_unique<RecordingScreen>(m_errors);
    m_list = std::make_unique<HistoryListController>(*m_container, m_screen.get());
    m_list->setShareSheet(&m_shares);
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
