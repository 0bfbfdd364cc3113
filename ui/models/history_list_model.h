#pragma once

#include "core/records/clipboard_entry.h"
#include "ui/models/list_diff.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace ostrel {

// The listed entries of the history list, one row each, newest first. Every new list is
// applied as the id-keyed difference from the one before (removals, moves, insertions, then
// data changes of rows whose entry changed): the list's delegates keep their state and the
// view animates exactly what came and went. Nothing ordinary resets the model.
// GUI thread only.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The listed entries with isFavorite (samples never are).
    Q_PROPERTY(int favoriteCount READ favoriteCount NOTIFY favoriteCountChanged)
    // The id of the entry that holds the clipboard's content; null when none.
    Q_PROPERTY(QVariant currentId READ currentIdValue NOTIFY currentIdChanged)
    // Where the entries' image files are; their image paths are built on it.
    Q_PROPERTY(QString imagesDirectory READ imagesDirectory WRITE setImagesDirectory
                   NOTIFY imagesDirectoryChanged)

public:
    enum Roles {
        EntryIdRole = Qt::UserRole + 1,
        EntryRole,           // the whole entry as a map (toMap)
        PreviewTextRole,     // previewLine; empty for a text of white space only
        ImagePathRole,       // full path, or empty
        FilesRole,           // [{path, isDirectory}]
        AppNameRole,
        IsFavoriteRole,
        TimestampRole,
        IsSampleRole,
        IsCurrentRole,
        IsTruncatedRole,
        EntryTypeRole,       // 0 text, 1 image, 2 files
        EntryTypeIndexRole,
        DescriptionRole,     // the cached description; empty until requested and ready
    };
    Q_ENUM(Roles)

    explicit HistoryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Applies the new listed entries as a difference from the current ones.
    void setListed(QList<ClipboardEntry> listed);
    // A model reset to these entries: every view rebuilds all its rows. Not for ordinary changes
    // (setListed keeps what stayed); the benchmarks compare the two.
    void replaceAll(QList<ClipboardEntry> listed);
    // For component tests and the screenshot host: entries from maps with the fields of
    // ClipboardEntry (files as [{path, isDirectory}], timestamp as a date).
    Q_INVOKABLE void setEntries(const QVariantList &entries);

    void setCurrentId(std::optional<qint64> id);
    std::optional<qint64> currentId() const { return m_currentId; }

    const QList<ClipboardEntry> &listed() const { return m_entries; }
    // The entry with this id, or null.
    const ClipboardEntry *entryById(qint64 id) const;
    Q_INVOKABLE int rowOf(qint64 id) const;
    Q_INVOKABLE QVariant idAt(int row) const;

    int count() const { return rowCountNow(); }
    int favoriteCount() const { return m_favoriteCount; }
    QString imagesDirectory() const { return m_imagesDirectory; }
    void setImagesDirectory(const QString &directory);

    // Starts computing the entry's description once; the DescriptionRole changes when ready.
    Q_INVOKABLE void requestDescription(qint64 id);

signals:
    void countChanged();
    void favoriteCountChanged();
    void currentIdChanged();
    void imagesDirectoryChanged();
    // After every new list: its count and first id (null when empty).
    void listedChanged(int count, const QVariant &firstId);

private:
    QVariant currentIdValue() const;
    void updateFavoriteCount();
    void describe(ClipboardEntry entry);

    // The steps of a difference, applied to m_entries (moves need that) or over it.
    void applyEditsInPlace(const QList<ListEdit> &edits, const QList<ClipboardEntry> &listed);
    void applyEditsOver(const QList<ListEdit> &edits, const QList<ClipboardEntry> &listed);
    // The rows as the views know them, also between two steps of setListed.
    int rowCountNow() const;
    const ClipboardEntry &entryAt(qsizetype row) const;

    // While setListed applies its steps over m_entries: the runs inserted so far hold rows of
    // `listed`; around them, the rows of m_entries that were not removed, in their order.
    struct Transition {
        const QList<ClipboardEntry> *listed = nullptr;
        std::vector<qsizetype> removed;                  // rows of m_entries, ascending
        QList<std::pair<qsizetype, qsizetype>> inserted;  // (first row, count), ascending
        qsizetype insertedRows = 0;
    };

    QList<ClipboardEntry> m_entries;
    std::optional<Transition> m_transition;
    std::optional<qint64> m_currentId;
    QString m_imagesDirectory;
    int m_favoriteCount = 0;
    QHash<qint64, QString> m_descriptions;   // by id, dropped when the content changes
    QHash<qint64, bool> m_describing;
};

// The description of an entry for the type button's tooltip: the file paths joined by line
// breaks; an image's summary; else at most 8096 characters of the text, or "-".
QCoro::Task<QString> describeEntry(ClipboardEntry entry, QString imagesDirectory,
                                   QString placeholderDash);

}  // namespace ostrel
