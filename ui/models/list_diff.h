#pragma once

#include <QList>
#include <QtGlobal>

namespace ostrel {

// One step that turns a list of rows into another. Positions are those of the list as it is
// just before the step, so the steps apply one after another, in order.
struct ListEdit {
    enum class Kind { remove, move, insert };
    Kind kind = Kind::insert;
    qsizetype from = 0;   // remove: first row; move: the row that moves
    qsizetype to = 0;     // insert: first new row; move: the row's position once moved
    qsizetype count = 1;  // remove, insert: rows in the run; move: always 1

    friend bool operator==(const ListEdit &, const ListEdit &) = default;
};

// The steps from the old id list to the new one: removals of the ids that went (back to front),
// then moves of the kept ids that changed order (each at most once: the longest run that kept
// its order stays), then insertions of the new ids (front to back). Ids are unique within each
// list. Pure: applying the steps to oldIds gives exactly newIds.
QList<ListEdit> diffIds(const QList<qint64> &oldIds, const QList<qint64> &newIds);

// QList::remove, but a run that reaches the end is cut off instead (Qt 6.4 moves the empty
// tail from a null pointer there, which the sanitizer rightly reports).
template <typename T>
void eraseRun(QList<T> &list, qsizetype from, qsizetype count)
{
    if (from + count >= list.size())
        list.resize(from);
    else
        list.remove(from, count);
}

// The steps applied to a list of ids; a test and benchmark helper.
QList<qint64> applyEdits(QList<qint64> ids, const QList<ListEdit> &edits,
                         const QList<qint64> &newIds);

}  // namespace ostrel
