#include "core/records/filter_state.h"
#include "ui/models/history_list_model.h"
#include "ui/models/listed_entries.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

ClipboardEntry entry(qint64 id, bool favorite = false)
{
    return ClipboardEntry{.id = id, .text = QStringLiteral("text %1").arg(id), .hash = id * 7,
                          .isFavorite = favorite,
                          .timestamp = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)};
}

QList<ClipboardEntry> entries(const QList<qint64> &ids, const QList<qint64> &favorites = {})
{
    QList<ClipboardEntry> list;
    for (qint64 id : ids)
        list << entry(id, favorites.contains(id));
    return list;
}

QList<qint64> rowsOf(const HistoryListModel &model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.data(model.index(row), HistoryListModel::EntryIdRole).toLongLong();
    return ids;
}

struct ModelCase {
    const char *name;
    QList<qint64> oldIds;
    QList<qint64> newIds;
    QList<qint64> newFavorites;  // of the new list
    int inserted, removed, moved, changed;  // rows, by signal
};

class ModelDiff : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelDiff, AppliesTheChangeRowByRowWithoutAReset)
{
    const ModelCase &c = GetParam();
    HistoryListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setListed(entries(c.oldIds));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setListed(entries(c.newIds, c.newFavorites));

    const auto rows = [](const QSignalSpy &spy, int first, int last) {
        int n = 0;
        for (const QList<QVariant> &args : spy)
            n += args.at(last).toInt() - args.at(first).toInt() + 1;
        return n;
    };
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(rows(inserts, 1, 2), c.inserted);
    EXPECT_EQ(rows(removes, 1, 2), c.removed);
    EXPECT_EQ(rows(moves, 1, 2), c.moved);
    int changedRows = 0;
    for (const QList<QVariant> &args : changes)
        changedRows += args.at(1).toModelIndex().row() - args.at(0).toModelIndex().row() + 1;
    EXPECT_EQ(changedRows, c.changed);
    EXPECT_EQ(rowsOf(model), c.newIds);
    EXPECT_EQ(model.favoriteCount(), c.newFavorites.size());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ModelDiff,
    ::testing::Values(
        ModelCase{"insertAtTop", {2, 1}, {3, 2, 1}, {}, 1, 0, 0, 0},
        ModelCase{"dedupMove", {4, 3, 2, 1}, {5, 4, 3, 1}, {}, 1, 1, 0, 0},
        ModelCase{"trimAtEnd", {4, 3, 2, 1}, {5, 4, 3, 2}, {}, 1, 1, 0, 0},
        ModelCase{"favoriteToggle", {3, 2, 1}, {3, 2, 1}, {2}, 0, 0, 0, 1},
        ModelCase{"removeSeveral", {6, 5, 4, 3, 2, 1}, {6, 3, 1}, {}, 0, 3, 0, 0},
        ModelCase{"clear", {3, 2, 1}, {}, {}, 0, 3, 0, 0},
        ModelCase{"samplesAppear", {1}, {1, -1, -2, -3}, {}, 3, 0, 0, 0},
        ModelCase{"samplesGo", {1, -1, -2, -3}, {2, 1}, {}, 1, 3, 0, 0},
        ModelCase{"reorder", {1, 2, 3}, {3, 1, 2}, {}, 0, 0, 1, 0},
        ModelCase{"insertsAndRemovesAroundAChangedRow", {6, 5, 4, 3, 2, 1}, {9, 6, 4, 8, 3, 1},
                  {3}, 2, 2, 0, 1},
        ModelCase{"manyAtTopAndATrim", {3, 2, 1},
                  {30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 3, 2},
                  {}, 20, 1, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A view that keeps its own copy of the rows from the signals alone: between two signals every
// row it holds is the model's row, with the content it last read, and at the end it holds the
// new list.
struct ViewRow {
    qint64 id;
    bool favorite;
    friend bool operator==(const ViewRow &, const ViewRow &) = default;
};

TEST(HistoryListModel, AViewFollowingTheSignalsSeesEachRowChangeOnce)
{
    using Row = ViewRow;
    HistoryListModel model;
    QList<Row> view;
    const auto rowAt = [&](int row) {
        return Row{model.data(model.index(row), HistoryListModel::EntryIdRole).toLongLong(),
                   model.data(model.index(row), HistoryListModel::IsFavoriteRole).toBool()};
    };
    const auto agrees = [&] {
        if (model.rowCount() != view.size())
            return false;
        for (int row = 0; row < view.size(); ++row)
            if (!(rowAt(row) == view[row]))
                return false;
        return true;
    };
    int disagreements = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            view.insert(row, rowAt(row));
        disagreements += agrees() ? 0 : 1;
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
        view.remove(first, last - first + 1);
        disagreements += agrees() ? 0 : 1;
    });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [&](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                         view.move(from, to > from ? to - 1 : to);
                         disagreements += agrees() ? 0 : 1;
                     });
    int rereads = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &first, const QModelIndex &last) {
        for (int row = first.row(); row <= last.row(); ++row) {
            EXPECT_FALSE(rowAt(row) == view[row]) << "row " << row << " did not change";
            view[row] = rowAt(row);
            ++rereads;
        }
    });
    const QList<std::pair<QList<qint64>, QList<qint64>>> lists{
        {{5, 4, 3, 2, 1}, {}},
        {{6, 5, 4, 3, 2}, {4}},          // a capture, the oldest trimmed, a favourite
        {{7, 6, 5, 3, 2}, {4}},          // a capture that moves an older copy (4 goes)
        {{9, 8, 7, 5, 10, 3}, {5, 3}},   // runs inserted, removed, and changed rows among them
        {{3, 9, 8, 7, 5, 10}, {5}},      // a move
        {{}, {}},
    };
    for (const auto &[ids, favorites] : lists) {
        model.setListed(entries(ids, favorites));
        QList<Row> expected;
        for (qint64 id : ids)
            expected << Row{id, favorites.contains(id)};
        ASSERT_EQ(view.size(), expected.size());
        EXPECT_TRUE(view == expected);
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_EQ(rereads, 4);  // 4 became a favourite, 5 and 3 did, 3 stopped being one
}

TEST(HistoryListModel, CurrentEntryChangesOnlyItsRows)
{
    HistoryListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setListed(entries({3, 2, 1}));
    model.setCurrentId(3);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setCurrentId(1);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changes.at(1).at(0).toModelIndex().row(), 2);
    EXPECT_FALSE(model.data(model.index(0), HistoryListModel::IsCurrentRole).toBool());
    EXPECT_TRUE(model.data(model.index(2), HistoryListModel::IsCurrentRole).toBool());
}

TEST(HistoryListModel, ReportsCountAndFirstIdOfEveryList)
{
    HistoryListModel model;
    QSignalSpy listed(&model, &HistoryListModel::listedChanged);
    model.setListed(entries({2, 1}));
    model.setListed({});
    ASSERT_EQ(listed.count(), 2);
    EXPECT_EQ(listed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(listed.at(0).at(1).toLongLong(), 2);
    EXPECT_EQ(listed.at(1).at(0).toInt(), 0);
    EXPECT_FALSE(listed.at(1).at(1).isValid());
}

TEST(HistoryListModel, WhiteSpaceOnlyTextHasNoPreviewText)
{
    HistoryListModel model;
    QList<ClipboardEntry> list{entry(1)};
    list[0].text = QStringLiteral(" \n\t ");
    model.setListed(list);
    EXPECT_EQ(model.data(model.index(0), HistoryListModel::PreviewTextRole).toString(), QString());
}

// Texts kept one byte a character and texts kept as UTF-16 reach the list's delegates as the
// texts that were copied.
TEST(HistoryListModel, ShowsEveryTextAsItWasCopiedWhateverItsKeptForm)
{
    const QString texts[] = {
        QStringLiteral("plain ASCII"), QStringLiteral("Caf\u00E9 cr\u00E8me \u00FF"),
        QStringLiteral("\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8"),
        QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600"),
        QStringLiteral("\u0645\u0631\u062D\u0628\u0627"),
    };
    QList<ClipboardEntry> list;
    for (const QString &text : texts) {
        ClipboardEntry e = entry(list.size() + 1);
        e.text = text;
        list << e;
    }
    HistoryListModel model;
    model.setListed(list);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        EXPECT_EQ(model.data(index, HistoryListModel::PreviewTextRole).toString(), texts[row]);
        EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(), texts[row]);
        EXPECT_EQ(model.data(index, HistoryListModel::EntryRole).toMap().value("text").toString(),
                  texts[row]);
    }
}

TEST(ListedEntries, SamplesFollowOnlyWhenAskedFor)
{
    const QList<ClipboardEntry> samples =
        sampleEntries({"a", "b", "c", "Tips"}, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(samples.size(), 3);
    EXPECT_EQ(samples[0].id, -1);
    EXPECT_EQ(samples[2].id, -3);
    EXPECT_EQ(samples[1].appName, QStringLiteral("Tips"));
    EXPECT_FALSE(samples[0].isFavorite);

    FilteredHistory filtered{.entries = entries({1}), .showSampleEntries = true};
    QList<qint64> ids;
    for (const ClipboardEntry &e : listedEntries(filtered, samples))
        ids << e.id;
    EXPECT_EQ(ids, (QList<qint64>{1, -1, -2, -3}));
    filtered.showSampleEntries = false;
    EXPECT_EQ(listedEntries(filtered, samples).size(), 1);
}

}  // namespace
}  // namespace ostrel
