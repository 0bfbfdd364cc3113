#include "ui/models/history_list_model.h"

#include "core/support/display_format.h"
#include "ui/models/list_diff.h"
#include "ui/models/listed_entries.h"

#include <QPointer>

#include <algorithm>
#include <numeric>

namespace ostrel {

namespace {

QList<qint64> idsOf(const QList<ClipboardEntry> &entries)
{
    QList<qint64> ids;
    ids.reserve(entries.size());
    for (const ClipboardEntry &e : entries)
        ids.append(e.id);
    return ids;
}

// Whether a cached description still describes the entry.
bool sameDescribedContent(const ClipboardEntry &a, const ClipboardEntry &b)
{
    return a.text == b.text && a.imageFile == b.imageFile && a.files == b.files;
}

QVariantList filesValue(const ClipboardEntry &entry)
{
    QVariantList files;
    for (const ClipboardEntryFile &f : entry.files)
        files.append(QVariantMap{{QStringLiteral("path"), f.path},
                                 {QStringLiteral("isDirectory"), f.isDirectory}});
    return files;
}

}  // namespace

HistoryListModel::HistoryListModel(QObject *parent) : QAbstractListModel(parent) {}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowCountNow();
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ClipboardEntry &e = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case PreviewTextRole: {
        // A text of white space only has nothing to show: the preview marks it instead.
        const QString line = previewLine(e);
        return line.trimmed().isEmpty() ? QString() : line;
    }
    case EntryIdRole: return e.id;
    case EntryRole: return e.toMap();
    case ImagePathRole: return imageFilePath(e, m_imagesDirectory).value_or(QString());
    case FilesRole: return filesValue(e);
    case AppNameRole: return e.appName;
    case IsFavoriteRole: return e.isFavorite;
    case TimestampRole: return e.timestamp;
    case IsSampleRole: return isSample(e);
    case IsCurrentRole: return m_currentId && *m_currentId == e.id;
    case IsTruncatedRole: return isTruncated(e);
    case EntryTypeRole: return int(entryType(e));
    case EntryTypeIndexRole: return entryTypeIndex(e);
    case DescriptionRole: return m_descriptions.value(e.id);
    default: return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},        {EntryRole, "entry"},
        {PreviewTextRole, "previewText"}, {ImagePathRole, "imagePath"},
        {FilesRole, "files"},            {AppNameRole, "appName"},
        {IsFavoriteRole, "isFavorite"},  {TimestampRole, "timestamp"},
        {IsSampleRole, "isSample"},      {IsCurrentRole, "isCurrent"},
        {IsTruncatedRole, "isTruncated"}, {EntryTypeRole, "entryType"},
        {EntryTypeIndexRole, "entryTypeIndex"}, {DescriptionRole, "description"},
    };
}

void HistoryListModel::setListed(QList<ClipboardEntry> listed)
{
    if (listed.constData() == m_entries.constData() && listed.size() == m_entries.size()) {
        // The very list it shows (the clipboard's state changed, not the list).
        emit listedChanged(count(), m_entries.isEmpty() ? QVariant() : QVariant(m_entries.constFirst().id));
        return;
    }
    const int before = count();
    const QList<ListEdit> edits = diffIds(idsOf(m_entries), idsOf(listed));
    const bool moves = std::any_of(edits.cbegin(), edits.cend(), [](const ListEdit &edit) {
        return edit.kind == ListEdit::Kind::move;
    });
    if (moves)
        applyEditsInPlace(edits, listed);
    else
        applyEditsOver(edits, listed);

    // Rows whose entry changed under the same id: one dataChanged per run of changed rows,
    // once every row holds its new entry.
    QList<std::pair<int, int>> changedRuns;
    qsizetype runStart = -1;
    for (qsizetype row = 0; row < listed.size(); ++row) {
        const ClipboardEntry &old = entryAt(row);
        const ClipboardEntry &next = listed.at(row);
        if (old == next) {
            if (runStart >= 0)
                changedRuns.append({int(runStart), int(row - 1)});
            runStart = -1;
            continue;
        }
        if (!sameDescribedContent(old, next))
            m_descriptions.remove(old.id);
        if (runStart < 0)
            runStart = row;
    }
    if (runStart >= 0)
        changedRuns.append({int(runStart), int(listed.size() - 1)});
    m_entries = std::move(listed);  // the same values; shares the caller's list
    m_transition.reset();
    for (const auto &[first, last] : std::as_const(changedRuns))
        emit dataChanged(index(first), index(last));

    if (count() != before)
        emit countChanged();
    updateFavoriteCount();
    emit listedChanged(count(), m_entries.isEmpty() ? QVariant() : QVariant(m_entries.constFirst().id));
}

void HistoryListModel::applyEditsInPlace(const QList<ListEdit> &edits,
                                         const QList<ClipboardEntry> &listed)
{
    // The structure first, over the old rows; the kept rows keep their old content until the
    // data changes, so that a view sees every row change exactly once.
    for (const ListEdit &edit : edits) {
        switch (edit.kind) {
        case ListEdit::Kind::remove:
            beginRemoveRows({}, int(edit.from), int(edit.from + edit.count - 1));
            for (qsizetype k = 0; k < edit.count; ++k)
                m_descriptions.remove(m_entries.at(edit.from + k).id);
            eraseRun(m_entries, edit.from, edit.count);
            endRemoveRows();
            break;
        case ListEdit::Kind::move: {
            const int dest = int(edit.to > edit.from ? edit.to + 1 : edit.to);
            if (beginMoveRows({}, int(edit.from), int(edit.from), {}, dest)) {
                m_entries.move(edit.from, edit.to);
                endMoveRows();
            }
            break;
        }
        case ListEdit::Kind::insert:
            beginInsertRows({}, int(edit.to), int(edit.to + edit.count - 1));
            for (qsizetype k = 0; k < edit.count; ++k)
                m_entries.insert(edit.to + k, listed[edit.to + k]);
            endInsertRows();
            break;
        }
    }
}

void HistoryListModel::applyEditsOver(const QList<ListEdit> &edits,
                                      const QList<ClipboardEntry> &listed)
{
    // m_entries stays as it is (it shares the previous list, and a change would copy all of
    // it); the rows between two steps are worked out from it, the removed rows and `listed`.
    m_transition = Transition{&listed, {}, {}};
    Transition &t = *m_transition;
    for (const ListEdit &edit : edits) {
        if (edit.kind == ListEdit::Kind::remove) {
            // Back to front: each run's rows are old rows.
            beginRemoveRows({}, int(edit.from), int(edit.from + edit.count - 1));
            for (qsizetype k = 0; k < edit.count; ++k)
                m_descriptions.remove(m_entries.at(edit.from + k).id);
            std::vector<qsizetype> run(size_t(edit.count));
            std::iota(run.begin(), run.end(), edit.from);
            t.removed.insert(std::upper_bound(t.removed.begin(), t.removed.end(), edit.from),
                             run.begin(), run.end());
            endRemoveRows();
        } else {
            // Front to back, at their rows of the new list.
            beginInsertRows({}, int(edit.to), int(edit.to + edit.count - 1));
            t.inserted.append({edit.to, edit.count});
            t.insertedRows += edit.count;
            endInsertRows();
        }
    }
}

int HistoryListModel::rowCountNow() const
{
    if (!m_transition)
        return int(m_entries.size());
    const Transition &t = *m_transition;
    return int(m_entries.size() - qsizetype(t.removed.size()) + t.insertedRows);
}

const ClipboardEntry &HistoryListModel::entryAt(qsizetype row) const
{
    if (!m_transition)
        return m_entries[row];
    const Transition &t = *m_transition;
    // An inserted row is the new list's; a kept row keeps its old entry until the end.
    qsizetype before = 0;  // inserted rows above this one
    for (const auto &[first, count] : t.inserted) {
        if (row < first)
            break;
        if (row < first + count)
            return (*t.listed)[row];
        before += count;
    }
    // The kept old rows follow in their order: skip the removed ones.
    qsizetype old = row - before;
    for (const qsizetype removed : t.removed) {
        if (removed > old)
            break;
        ++old;
    }
    return m_entries[old];
}

void HistoryListModel::replaceAll(QList<ClipboardEntry> listed)
{
    const int before = count();
    beginResetModel();
    m_entries = std::move(listed);
    m_descriptions.clear();
    endResetModel();
    if (count() != before)
        emit countChanged();
    updateFavoriteCount();
    emit listedChanged(count(), m_entries.isEmpty() ? QVariant() : QVariant(m_entries.constFirst().id));
}

void HistoryListModel::setEntries(const QVariantList &entries)
{
    QList<ClipboardEntry> listed;
    for (const QVariant &value : entries) {
        const QVariantMap m = value.toMap();
        ClipboardEntry e;
        e.id = m.value(QStringLiteral("id")).toLongLong();
        if (m.contains(QStringLiteral("text")) && !m.value(QStringLiteral("text")).isNull())
            e.text = m.value(QStringLiteral("text")).toString();
        if (m.contains(QStringLiteral("html")) && !m.value(QStringLiteral("html")).isNull())
            e.html = m.value(QStringLiteral("html")).toString();
        if (m.contains(QStringLiteral("imageFile")) && !m.value(QStringLiteral("imageFile")).isNull())
            e.imageFile = m.value(QStringLiteral("imageFile")).toString();
        for (const QVariant &f : m.value(QStringLiteral("files")).toList()) {
            const QVariantMap fm = f.toMap();
            e.files.append({fm.value(QStringLiteral("path")).toString(),
                            fm.value(QStringLiteral("isDirectory")).toBool()});
        }
        e.hash = m.value(QStringLiteral("hash")).toLongLong();
        e.appName = m.value(QStringLiteral("appName")).toString();
        e.isFavorite = m.value(QStringLiteral("isFavorite")).toBool();
        const QVariant ts = m.value(QStringLiteral("timestamp"));
        e.timestamp = ts.isValid() ? ts.toDateTime().toUTC() : QDateTime::currentDateTimeUtc();
        listed.append(std::move(e));
    }
    setListed(std::move(listed));
}

void HistoryListModel::setCurrentId(std::optional<qint64> id)
{
    if (id == m_currentId)
        return;
    const std::optional<qint64> old = std::exchange(m_currentId, id);
    for (const std::optional<qint64> &changed : {old, id}) {
        if (!changed)
            continue;
        const int row = rowOf(*changed);
        if (row >= 0)
            emit dataChanged(index(row), index(row), {IsCurrentRole});
    }
    emit currentIdChanged();
}

const ClipboardEntry *HistoryListModel::entryById(qint64 id) const
{
    const int row = rowOf(id);
    return row >= 0 ? &entryAt(row) : nullptr;
}

int HistoryListModel::rowOf(qint64 id) const
{
    // One pass over the rows: asked for the current entry (near the top) and for an entry the
    // user acts on, never per row; no index to keep up with every change.
    const int rows = rowCountNow();
    for (int row = 0; row < rows; ++row)
        if (entryAt(row).id == id)
            return row;
    return -1;
}

QVariant HistoryListModel::idAt(int row) const
{
    return row >= 0 && row < rowCountNow() ? QVariant(entryAt(row).id) : QVariant();
}

void HistoryListModel::setImagesDirectory(const QString &directory)
{
    if (directory == m_imagesDirectory)
        return;
    m_imagesDirectory = directory;
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(count() - 1), {ImagePathRole});
    emit imagesDirectoryChanged();
}

QVariant HistoryListModel::currentIdValue() const
{
    return m_currentId ? QVariant(*m_currentId) : QVariant();
}

void HistoryListModel::updateFavoriteCount()
{
    int n = 0;
    for (const ClipboardEntry &e : std::as_const(m_entries))
        n += e.isFavorite && !isSample(e) ? 1 : 0;
    if (n == m_favoriteCount)
        return;
    m_favoriteCount = n;
    emit favoriteCountChanged();
}

void HistoryListModel::requestDescription(qint64 id)
{
    const ClipboardEntry *entry = entryById(id);
    if (!entry || m_descriptions.contains(id) || m_describing.contains(id))
        return;
    m_describing.insert(id, true);
    describe(*entry);
}

void HistoryListModel::describe(ClipboardEntry entry)
{
    // Started, not awaited: the model may go while the summary is read.
    [](QPointer<HistoryListModel> self, ClipboardEntry entry, QString images) -> QCoro::Task<void> {
        const QString dash = QStringLiteral("-");
        const QString text = co_await describeEntry(entry, images, dash);
        if (!self)
            co_return;
        self->m_describing.remove(entry.id);
        const int row = self->rowOf(entry.id);
        // Only for the content it was computed from.
        if (row < 0 || !sameDescribedContent(self->entryAt(row), entry))
            co_return;
        self->m_descriptions.insert(entry.id, text);
        emit self->dataChanged(self->index(row), self->index(row), {DescriptionRole});
    }(QPointer<HistoryListModel>(this), std::move(entry), m_imagesDirectory);
}

QCoro::Task<QString> describeEntry(ClipboardEntry entry, QString imagesDirectory,
                                   QString placeholderDash)
{
    if (hasFiles(entry))
        co_return filePaths(entry).join(QLatin1Char('\n'));
    if (const auto path = imageFilePath(entry, imagesDirectory)) {
        const QString summary = co_await imageSummaryText(*path);
        co_return summary;
    }
    co_return textPrefix(entry, 8096).value_or(placeholderDash);
}

}  // namespace ostrel
