#include "ui/models/list_diff.h"

#include <QHash>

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

}  // namespace

QList<ListEdit> diffIds(const QList<qint64> &oldIds, const QList<qint64> &newIds)
{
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
