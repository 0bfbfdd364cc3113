#include "ui/controllers/history_list_controller.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/clipboard/clipboard_writer.h"
#include "core/history/clear_history.h"
#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"
#include "core/settings/settings_notifier.h"
#include "core/state/async.h"
#include "core/state/providers.h"
#include "core/storage/persistence_service.h"
#include "ui/controllers/texts_controller.h"
#include "core/support/display_format.h"
#include "ui/models/file_type.h"
#include "ui/models/list_measures.h"
#include "ui/models/listed_entries.h"

#include <QFileInfo>

namespace ostrel {

namespace {

const Logger &listLog() { return Logger::named(QStringLiteral("HistoryList")); }

}  // namespace

HistoryListController::HistoryListController(QObject *parent) : QObject(parent)
{
    connect(&m_model, &HistoryListModel::listedChanged, this,
            [this](int count, const QVariant &firstId) {
                m_changes.observe(count, firstId.isValid() ? std::optional(firstId.toLongLong())
                                                           : std::nullopt);
            });
    connect(&m_changes, &ListChangeState::listAnimatingChanged, this,
            &HistoryListController::listAnimatingChanged);
}

HistoryListController::HistoryListController(Container &container, ScreenContext *context,
                                             QObject *parent)
    : HistoryListController(parent)
{
    m_container = &container;
    m_context = context;
    m_model.setImagesDirectory(container.read(persistenceProvider)->imagesDirectory());
    auto &filtered = container.read(filteredHistoryProvider);
    auto &clipboard = container.read(clipboardProvider);
    connect(&filtered, &NotifierBase::stateChanged, this, &HistoryListController::rebuild);
    connect(&clipboard, &NotifierBase::stateChanged, this, &HistoryListController::rebuild);
    connect(&container.read(filterProvider), &NotifierBase::stateChanged, this,
            &HistoryListController::filterChanged);
    rebuild();
}

HistoryListController::~HistoryListController() = default;

void HistoryListController::setTexts(TextsController *texts)
{
    if (texts == m_texts)
        return;
    disconnect(m_textsConnection);
    m_texts = texts;
    m_samples.clear();
    if (texts)
        m_textsConnection = connect(texts, &TextsController::changed, this, [this] {
            m_samples.clear();
            rebuild();
        });
    emit textsChanged();
    rebuild();
}

void HistoryListController::rebuild()
{
    if (!m_container)
        return;
    const FilteredHistory &filtered = m_container->read(filteredHistoryProvider).state();
    if (filtered.showSampleEntries && m_samples.isEmpty()) {
        const QVariantMap t = m_texts ? m_texts->textMap() : QVariantMap{};
        const auto text = [&t](const char *key) { return t.value(QLatin1String(key)).toString(); };
        m_samples = sampleEntries({text("copyPasteTip"), text("searchTip"), text("dropFilesHint"),
                                   text("tips")},
                                  QDateTime::currentDateTimeUtc());
    }
    m_model.setCurrentId(m_container->read(clipboardProvider).state().historyId);
    m_model.setListed(listedEntries(filtered, m_samples));
}

std::optional<ClipboardEntry> HistoryListController::listedEntry(qint64 id) const
{
    const ClipboardEntry *entry = m_model.entryById(id);
    if (!entry || isSample(*entry))
        return std::nullopt;
    return *entry;
}

QCoro::Task<void> HistoryListController::writeBack(ClipboardEntry entry, bool hideFirst)
{
    QPointer<HistoryListController> self(this);
    if (hideFirst && m_hideWindow) {
        auto hidden = m_hideWindow();
        co_await hidden;
        if (!self)
            co_return;
    }
    Container &c = *m_container;
    WriteBackServices services{*c.read(clipboardAccessProvider), *c.read(hostChannelProvider),
                               c.read(settingsProvider), *c.read(persistenceProvider)};
    co_await writeEntryToClipboard(std::move(entry), m_context, services);
    if (self)
        emit self->copied();
}

void HistoryListController::copyEntry(qint64 id)
{
    if (const auto entry = listedEntry(id); entry && m_container)
        detach(writeBack(*entry, false), listLog(), QStringLiteral("Copy failed"));
}

void HistoryListController::copyAndHide(qint64 id)
{
    if (const auto entry = listedEntry(id); entry && m_container)
        detach(writeBack(*entry, true), listLog(), QStringLiteral("Copy failed"));
}

void HistoryListController::deleteOrClearEntry(qint64 id)
{
    const auto entry = listedEntry(id);
    if (!entry || !m_container)
        return;
    if (m_container->read(clipboardProvider).state().historyId == id) {
        clearClipboard(*m_container->read(clipboardAccessProvider));
        return;
    }
    emit closeToolTipsRequested();
    detach(m_container->read(historyProvider).dispatch(DeleteEntryAction{id}), listLog(),
           QStringLiteral("Delete failed"));
}

void HistoryListController::toggleFavorite(qint64 id)
{
    const auto entry = listedEntry(id);
    if (!entry || !m_container)
        return;
    detach(m_container->read(historyProvider)
               .dispatch(SetFavoriteAction{id, !entry->isFavorite}),
           listLog(), QStringLiteral("Favorite failed"));
}

void HistoryListController::toggleAppFilterOf(qint64 id)
{
    const auto entry = listedEntry(id);
    if (!entry || !m_container)
        return;
    FilterNotifier &filter = m_container->read(filterProvider);
    const FilterState &state = filter.state();
    if (state.filterAppName == entry->appName) {
        if (state.filterTypeIndex || !state.searchString.isEmpty()) {
            filter.setAppFilter(std::nullopt);
            emit scrollToTopAfterFrameRequested();
        } else {
            emit hideSearchRequested();
        }
        return;
    }
    emit showSearchRequested(entry->appName, QVariant());
}

void HistoryListController::toggleTypeFilterOf(qint64 id)
{
    const auto entry = listedEntry(id);
    if (!entry || !m_container)
        return;
    FilterNotifier &filter = m_container->read(filterProvider);
    const FilterState &state = filter.state();
    const int type = entryTypeIndex(*entry);
    if (state.filterTypeIndex == type) {
        if (state.filterAppName || !state.searchString.isEmpty()) {
            filter.setTypeFilter(std::nullopt);
            emit scrollToTopAfterFrameRequested();
        } else {
            emit hideSearchRequested();
        }
        return;
    }
    emit showSearchRequested(QVariant(), type);
}

QString HistoryListController::ageText(const QDateTime &timestamp, const QVariant &,
                                       const QVariant &) const
{
    return relativeTimeText(ClipboardEntry{.timestamp = timestamp});
}

QString HistoryListController::fileTypeName(const QString &path)
{
    return toString(fileTypeOf(path)).mid(QStringLiteral("FileType.").size());
}

QString HistoryListController::fileLabel(const QString &path)
{
    return fileTileLabel(path);
}

QString HistoryListController::baseName(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return QFileInfo(p).fileName();
}

double HistoryListController::previewHeightFor(double scaledFontSize, double lineHeightFactor)
{
    return ostrel::previewHeightFor(scaledFontSize, lineHeightFactor);
}

int HistoryListController::filesPerRowFor(double windowWidth, double previewHeight)
{
    return ostrel::filesPerRowFor(windowWidth, previewHeight);
}

bool HistoryListController::appFilterActive() const
{
    return m_container && m_container->read(filterProvider).state().filterAppName.has_value();
}

bool HistoryListController::typeFilterActive() const
{
    return m_container && m_container->read(filterProvider).state().filterTypeIndex.has_value();
}

}  // namespace ostrel
