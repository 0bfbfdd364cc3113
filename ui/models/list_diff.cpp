#include "ui/models/list_diff.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace ostrel {

namespace {

// The positions (into seq) of one longest strictly increasing subsequence.
std::vector<bool> longestIncreasing(const std::vector<qsizetype> &seq)
{
    std::vector<qsizetype> tails;        // index into seq of the smallest tail per length
    std::vector<qsizetype> previous(seq.size(), -1);
    for (qsizetype i = 0; i < qsizetype(seq.size()); ++i) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&](qsizetype t, qsizetype v) { return seq[t] < v; });
        if (it != tails.begin())
            previous[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> keep(seq.size(), false);
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
        keep[i] = true;
    return keep;
}

// The steps when the kept ids did not change their order (the usual change: a capture at the
// top, a trimmed or deleted row), found by one merge of the two lists rather than by hashing
// every id. Where an id differs, a new id is taken as inserted when the old one comes again
// just ahead, else the old id as removed; none when that guess met an id that went and came
// again (it moved), and the full difference is worked out instead. Otherwise the steps are
// exactly those of the full difference.
std::optional<QList<ListEdit>> orderKeepingEdits(const QList<qint64> &oldIds,
                                                 const QList<qint64> &newIds)
{
    constexpr qsizetype lookahead = 16;
    std::vector<qsizetype> removed;   // positions in oldIds, ascending
    std::vector<qsizetype> inserted;  // positions in newIds, ascending
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < oldIds.size() && j < newIds.size()) {
        if (oldIds[i] == newIds[j]) {
            ++i;
            ++j;
            continue;
        }
        const qsizetype end = std::min(newIds.size(), j + 1 + lookahead);
        bool comesAgain = false;
        for (qsizetype k = j + 1; k < end && !comesAgain; ++k)
            comesAgain = newIds[k] == oldIds[i];
        if (comesAgain)
            inserted.push_back(j++);
        else
            removed.push_back(i++);
    }
    for (; i < oldIds.size(); ++i)
        removed.push_back(i);
    for (; j < newIds.size(); ++j)
        inserted.push_back(j);
    // Every old id was kept in order or removed, every new one kept or inserted: an id both
    // removed and inserted moved.
    if (!removed.empty() && !inserted.empty()) {
        QSet<qint64> gone;
        gone.reserve(qsizetype(removed.size()));
        for (const qsizetype p : removed)
            gone.insert(oldIds[p]);
        for (const qsizetype p : inserted)
            if (gone.contains(newIds[p]))
                return std::nullopt;
    }
    QList<ListEdit> edits;
    // Removals in runs, back to front; insertions in runs, front to back.
    for (qsizetype r = qsizetype(removed.size()) - 1; r >= 0;) {
        qsizetype first = r;
        while (first > 0 && removed[first - 1] == removed[first] - 1)
            --first;
        edits.append({ListEdit::Kind::remove, removed[first], removed[first], r - first + 1});
        r = first - 1;
    }
    for (qsizetype r = 0; r < qsizetype(inserted.size());) {
        qsizetype last = r;
        while (last + 1 < qsizetype(inserted.size()) && inserted[last + 1] == inserted[last] + 1)
            ++last;
        edits.append({ListEdit::Kind::insert, inserted[r], inserted[r], last - r + 1});
        r = last + 1;
    }
    return edits;
}

}  // namespace

QList<ListEdit> diffIds(const QList<qint64> &oldIds, const QList<qint64> &newIds)
{
    if (std::optional<QList<ListEdit>> edits = orderKeepingEdits(oldIds, newIds))
        return *std::move(edits);
    QList<ListEdit> edits;
    QHash<qint64, qsizetype> newPos;
    newPos.reserve(newIds.size());
    for (qsizetype i = 0; i < newIds.size(); ++i)
        newPos.insert(newIds[i], i);

    // Removals, back to front so that each run's position holds when it is applied.
    std::vector<qint64> kept;
    kept.reserve(size_t(oldIds.size()));
    for (qsizetype i = oldIds.size() - 1; i >= 0;) {
        if (newPos.contains(oldIds[i])) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !newPos.contains(oldIds[first - 1]))
            --first;
        edits.append({ListEdit::Kind::remove, first, first, i - first + 1});
        i = first - 1;
    }
    for (qint64 id : oldIds)
        if (newPos.contains(id))
            kept.push_back(id);

    // Moves. The kept ids whose new positions rise along the old order stay; every other one
    // is moved, in new order, to just after its new predecessor among the kept ids. The
    // stayers and the moved ones stay in new order, so at the end the kept ids are in new order.
    std::vector<qsizetype> order(kept.size());
    bool sorted = true;
    for (size_t i = 0; i < kept.size(); ++i) {
        order[i] = newPos.value(kept[i]);
        if (i > 0 && order[i] < order[i - 1])
            sorted = false;
    }
    QHash<qint64, bool> isKept;  // id -> whether it moves
    isKept.reserve(qsizetype(kept.size()));
    const std::vector<bool> stays = sorted ? std::vector<bool>(kept.size(), true)
                                           : longestIncreasing(order);
    for (size_t i = 0; i < kept.size(); ++i)
        isKept.insert(kept[i], !stays[i]);
    if (!sorted) {
        std::vector<qint64> current = kept;
        const auto indexOf = [&current](qint64 id) {
            return qsizetype(std::find(current.begin(), current.end(), id) - current.begin());
        };
        std::optional<qint64> predecessor;
        for (qint64 id : newIds) {
            const auto it = isKept.constFind(id);
            if (it == isKept.constEnd())
                continue;
            if (it.value()) {
                const qsizetype from = indexOf(id);
                qsizetype to = predecessor ? indexOf(*predecessor) + 1 : 0;
                if (from < to)
                    --to;
                if (from != to) {
                    edits.append({ListEdit::Kind::move, from, to, 1});
                    current.erase(current.begin() + from);
                    current.insert(current.begin() + to, id);
                }
            }
            predecessor = id;
        }
    }

    // Insertions: the kept ids are now in new order, so each run of new ids goes where it ends.
    for (qsizetype i = 0; i < newIds.size();) {
        if (isKept.contains(newIds[i])) {
            ++i;
            continue;
        }
        qsizetype last = i;
        while (last + 1 < newIds.size() && !isKept.contains(newIds[last + 1]))
            ++last;
        edits.append({ListEdit::Kind::insert, i, i, last - i + 1});
        i = last + 1;
    }
    return edits;
}

QList<qint64> applyEdits(QList<qint64> ids, const QList<ListEdit> &edits,
                         const QList<qint64> &newIds)
{
    for (const ListEdit &e : edits) {
        switch (e.kind) {
        case ListEdit::Kind::remove:
            eraseRun(ids, e.from, e.count);
            break;
        case ListEdit::Kind::move:
            ids.move(e.from, e.to);
            break;
        case ListEdit::Kind::insert:
            for (qsizetype k = 0; k < e.count; ++k)
                ids.insert(e.to + k, newIds[e.to + k]);
            break;
        }
    }
    return ids;
}

}  // namespace ostrel
