#pragma once

#include "ui/controllers/texts_controller.h"
#include "ui/models/history_list_model.h"
#include "ui/models/list_change_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace ostrel {

class Container;
class ScreenContext;
class ShareSheet;

// The history list's state and the operations behind its cards. Attached to a state container,
// it lists the filtered history (with the sample tips while the filtered history asks for them)
// and follows the current clipboard entry; unattached, its model is filled directly (component
// tests, the screenshot host) and the operations do nothing. What belongs to the main window
// (showing and hiding the search, scrolling) is asked for by signal. GUI thread only.
class HistoryListController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HistoryListState)
    Q_PROPERTY(ostrel::HistoryListModel *model READ model CONSTANT)
    Q_PROPERTY(ostrel::ListChangeState *changes READ changes CONSTANT)
    Q_PROPERTY(bool listAnimating READ listAnimating NOTIFY listAnimatingChanged)
    // The texts the samples are made of; a change of language rebuilds them.
    Q_PROPERTY(ostrel::TextsController *texts READ texts WRITE setTexts NOTIFY textsChanged)
    Q_PROPERTY(bool attached READ attached CONSTANT)
    // Whether the filter names an application, a type.
    Q_PROPERTY(bool appFilterActive READ appFilterActive NOTIFY filterChanged)
    Q_PROPERTY(bool typeFilterActive READ typeFilterActive NOTIFY filterChanged)
    // Whether the platform has a share sheet: the cards offer Share only then.
    Q_PROPERTY(bool canShare READ canShare NOTIFY canShareChanged)
    // The id of the entry whose card is being dragged out; none while no drag runs.
    Q_PROPERTY(QVariant draggingId READ draggingId NOTIFY draggingChanged)
    // The drag format of our own cards; a drop that carries it is refused.
    Q_PROPERTY(QString entryDragFormat READ entryDragFormat CONSTANT)
    // Whether the list's window shows. Hidden, the model stays as it was (a capture costs the
    // list and its delegates nothing); shown again, it takes the current list at once, before
    // the window draws, without the animations of entries that come and go.
    Q_PROPERTY(bool listShown READ listShown WRITE setListShown NOTIFY listShownChanged)

public:
    explicit HistoryListController(QObject *parent = nullptr);
    // The container's notifiers and services must outlive the controller; errors of the
    // operations go to the context, which may be none.
    HistoryListController(Container &container, ScreenContext *context, QObject *parent = nullptr);
    ~HistoryListController() override;

    HistoryListModel *model() { return &m_model; }
    ListChangeState *changes() { return &m_changes; }
    bool listAnimating() const { return m_changes.listAnimating(); }
    TextsController *texts() const { return m_texts; }
    void setTexts(TextsController *texts);
    bool attached() const { return m_container != nullptr; }

    // Waited for by the Copy action before it copies; none: copy at once.
    void setHideWindow(std::function<QCoro::Task<void>()> hideWindow)
    {
        m_hideWindow = std::move(hideWindow);
    }

    // The card operations, by entry id; a sample or an unknown id does nothing.
    Q_INVOKABLE void copyEntry(qint64 id);
    Q_INVOKABLE void copyAndHide(qint64 id);
    Q_INVOKABLE void deleteOrClearEntry(qint64 id);
    Q_INVOKABLE void toggleFavorite(qint64 id);
    Q_INVOKABLE void toggleAppFilterOf(qint64 id);
    Q_INVOKABLE void toggleTypeFilterOf(qint64 id);
    // Shares the entry's image file, else its files, else its text through the share sheet,
    // pointing at the box (the card's actions row); nothing without a box or a share sheet.
    // A failure goes to the context's message bar while it is mounted.
    Q_INVOKABLE void shareEntry(qint64 id, QQuickItem *box);
    // Drags the card's entry out (see makeEntryDragData), with the card's picture under the
    // pointer at `hotSpot` (card coordinates). Returns at once; the drag runs from the event
    // loop, and draggingId names the entry until it ends. A sample or a second drag: nothing.
    Q_INVOKABLE void startDrag(qint64 id, QQuickItem *card, QPointF hotSpot);
    // The local paths among the URLs of a drop, in their order; anything else is left out.
    Q_INVOKABLE static QStringList droppedFilePaths(const QList<QUrl> &urls);
    // Writes the files to the clipboard in one write; a failure is logged.
    Q_INVOKABLE void writeFilesToClipboard(const QStringList &paths);

    // The share sheet must outlive the controller; none: nothing is shared.
    void setShareSheet(ShareSheet *sheet);
    bool canShare() const { return m_canShare; }
    QVariant draggingId() const { return m_draggingId ? QVariant(*m_draggingId) : QVariant(); }
    static QString entryDragFormat();

    bool appFilterActive() const;
    bool typeFilterActive() const;

    bool listShown() const { return m_listShown; }
    void setListShown(bool shown);

    // The entry's age in the current language; `tick` and `revision` (the clock's and the
    // texts') only make a binding read them.
    Q_INVOKABLE QString ageText(const QDateTime &timestamp, const QVariant &tick = {},
                                const QVariant &revision = {}) const;
    // "folder", "image", "video", "pdf", "text" or "other" (asks the disk for folders).
    Q_INVOKABLE static QString fileTypeName(const QString &path);
    // The upper-cased extension a file tile shows; empty when the tile shows "File".
    Q_INVOKABLE static QString fileLabel(const QString &path);
    Q_INVOKABLE static QString baseName(const QString &path);
    Q_INVOKABLE static double previewHeightFor(double scaledFontSize, double lineHeightFactor);
    Q_INVOKABLE static int filesPerRowFor(double windowWidth, double previewHeight);

signals:
    void listAnimatingChanged();
    void textsChanged();
    // After a card's entry was written back: the list goes to its top.
    void copied();
    // The main window shows its search with this application or type filter (null: leave).
    void showSearchRequested(const QVariant &appName, const QVariant &typeIndex);
    void hideSearchRequested();
    void scrollToTopAfterFrameRequested();
    // Before an entry is deleted: open tooltips would point at a card that goes.
    void closeToolTipsRequested();
    // The filter changed (the cards' filter buttons show it).
    void filterChanged();
    void canShareChanged();
    void draggingChanged();
    void listShownChanged();

private:
    void rebuild();
    void rebuildNow();
    QCoro::Task<void> writeBack(ClipboardEntry entry, bool hideFirst);
    std::optional<ClipboardEntry> listedEntry(qint64 id) const;
    QCoro::Task<void> share(ClipboardEntry entry, QPointer<QQuickItem> box);

    Container *m_container = nullptr;
    ScreenContext *m_context = nullptr;
    QPointer<TextsController> m_texts;
    QMetaObject::Connection m_textsConnection;
    HistoryListModel m_model;
    ListChangeState m_changes;
    QList<ClipboardEntry> m_samples;
    std::function<QCoro::Task<void>()> m_hideWindow;
    ShareSheet *m_shareSheet = nullptr;
    bool m_canShare = false;
    std::optional<qint64> m_draggingId;
    bool m_listShown = true;
    bool m_stale = false;      // the list changed while hidden
    bool m_catchingUp = false; // the model takes what changed while hidden
};

}  // namespace ostrel
