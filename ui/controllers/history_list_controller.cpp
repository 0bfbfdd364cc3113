#include "ui/controllers/history_list_controller.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/clipboard/clipboard_writer.h"
#include "core/ports/screen_context.h"
#include "core/history/clear_history.h"
#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"
#include "core/settings/settings_notifier.h"
#include "core/state/async.h"
#include "core/state/providers.h"
#include "core/storage/persistence_service.h"
#include "ui/controllers/texts_controller.h"
#include "core/support/display_format.h"
#include "desktop/platform/share_sheet.h"
#include "ui/models/entry_drag_data.h"
#include "ui/models/file_type.h"
#include "ui/models/list_measures.h"
#include "ui/models/listed_entries.h"

#include <QDrag>
#include <QPixmap>
#include <QFileInfo>
#include <QMimeData>
#include <QQuickWindow>

namespace ostrel {

namespace {

const Logger &listLog() { return Logger::named(QStringLiteral("HistoryList")); }

// The card as the window last drew it; an empty picture when it cannot be had.
QPixmap pictureOf(QQuickItem &card)
{
    QQuickWindow *window = card.window();
    if (!window || !card.isVisible())
        return {};
    const QImage frame = window->grabWindow();
    const qreal ratio = frame.devicePixelRatio();
    const QRectF box = card.mapRectToScene(QRectF(0, 0, card.width(), card.height()));
    const QRect pixels(qRound(box.x() * ratio), qRound(box.y() * ratio),
                       qRound(box.width() * ratio), qRound(box.height() * ratio));
    QPixmap picture = QPixmap::fromImage(frame.copy(pixels.intersected(frame.rect())));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

}  // namespace

HistoryListController::HistoryListController(QObject *parent) : QObject(parent)
{
    connect(&m_model, &HistoryListModel::listedChanged, this,
            [this](int count, const QVariant &firstId) {
                const auto first =
                    firstId.isValid() ? std::optional(firstId.toLongLong()) : std::nullopt;
                // What changed while hidden was never seen changing: the cards stay live.
                if (m_catchingUp)
                    m_changes.observeUnseen(count, first);
                else
                    m_changes.observe(count, first);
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

void HistoryListController::setListShown(bool shown)
{
    if (shown == m_listShown)
        return;
    if (shown && std::exchange(m_stale, false)) {
        m_catchingUp = true;
        rebuildNow();
        m_catchingUp = false;
    }
    m_listShown = shown;
    emit listShownChanged();
}

void HistoryListController::rebuild()
{
    if (!m_container)
        return;
    if (!m_listShown) {
        m_stale = true;
        return;
    }
    rebuildNow();
}

void HistoryListController::rebuildNow()
{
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

void HistoryListController::setShareSheet(ShareSheet *sheet)
{
    m_shareSheet = sheet;
    const bool canShare = sheet && sheet->isAvailable();
    if (canShare != m_canShare) {
        m_canShare = canShare;
        emit canShareChanged();
    }
}

void HistoryListController::shareEntry(qint64 id, QQuickItem *box)
{
    const auto entry = listedEntry(id);
    if (!entry || !box || !m_shareSheet || !m_container)
        return;
    detach(share(*entry, box), listLog(), QStringLiteral("Share failed"));
}

QCoro::Task<void> HistoryListController::share(ClipboardEntry entry, QPointer<QQuickItem> box)
{
    QPointer<HistoryListController> self(this);
    ShareSheet &sheet = *m_shareSheet;
    ScreenContext *context = m_context;
    ShareAnchor anchor;
    if (box) {
        anchor.window = box->window();
        anchor.rect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toAlignedRect();
    }
    try {
        const QString imagesDirectory = m_model.imagesDirectory();
        if (const auto imagePath = imageFilePath(entry, imagesDirectory)) {
            const QStringList one{*imagePath};
            co_await sheet.shareFiles(one, anchor);
        } else if (hasFiles(entry)) {
            const QStringList paths = filePaths(entry);
            co_await sheet.shareFiles(paths, anchor);
        } else if (isTextEntry(entry)) {
            const QString text = displayText(entry);
            co_await sheet.shareText(text, anchor);
        }
    } catch (...) {
        const QString text = currentExceptionText();
        listLog().log(LogLevel::Warning, QStringLiteral("Share failed"), text);
        if (self && context && context->isMounted())
            context->showErrorMessage(text);
    }
}

void HistoryListController::startDrag(qint64 id, QQuickItem *card, QPointF hotSpot)
{
    const auto entry = listedEntry(id);
    if (!entry || m_draggingId)
        return;
    const QString imagePath = imageFilePath(*entry, m_model.imagesDirectory()).value_or(QString());
    std::unique_ptr<QMimeData> data = makeEntryDragData(*entry, imagePath);
    if (!data)
        return;
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data.release());
    if (card) {
        const QPixmap picture = pictureOf(*card);
        if (!picture.isNull()) {
            drag->setPixmap(picture);
            drag->setHotSpot(hotSpot.toPoint());
        }
    }
    m_draggingId = id;
    emit draggingChanged();
    // The drag runs its own event loop until it ends; it starts from the event loop rather
    // than inside the pointer event that began it.
    QMetaObject::invokeMethod(
        this,
        [this, drag] {
            // Qt deletes the drag itself once the target has read what it needs: the data is
            // read after exec() has returned.
            if (drag)
                drag->exec(Qt::CopyAction, Qt::CopyAction);
            m_draggingId.reset();
            emit draggingChanged();
        },
        Qt::QueuedConnection);
}

QStringList HistoryListController::droppedFilePaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void HistoryListController::writeFilesToClipboard(const QStringList &paths)
{
    if (!m_container || paths.isEmpty())
        return;
    try {
        ostrel::writeFilesToClipboard(*m_container->read(clipboardAccessProvider), paths);
    } catch (...) {
        listLog().log(LogLevel::Warning, QStringLiteral("Drop failed"), currentExceptionText());
    }
}

QString HistoryListController::entryDragFormat()
{
    return QLatin1String(ostrel::entryDragFormat);
}

QString HistoryListController::ageText(const QDateTime &timestamp, const QVariant &,
                                       const QVariant &) const
{
    return relativeTimeText(ClipboardEntry{.timestamp = timestamp});
}

QString HistoryListController::fileTypeName(const QString &path)
{
    // Folders are told by the entry's record (the tile asks that first).
    return toString(fileTypeOf(path, false)).mid(QStringLiteral("FileType.").size());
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
