#include "app/log_printer.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace std::chrono;

// A fixed local moment, plus some microseconds.
system_clock::time_point localMoment(int micros)
{
    const QDateTime local(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::LocalTime);
    return system_clock::time_point(milliseconds(local.toMSecsSinceEpoch())) + microseconds(micros);
}

struct LineCase {
    const char *name;
    LogLevel level;
    int micros;
    std::optional<QString> error;
    std::optional<QString> stack;
    QString expected;
};

class LogLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLineTest, FormatsTheRecord)
{
    const LineCase &c = GetParam();
    const LogRecord record{c.level, QStringLiteral("Initializing tray failed: boom"),
                           QStringLiteral("Init"), localMoment(c.micros), c.error, c.stack};
    EXPECT_EQ(formatLogRecord(record).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LogLineTest,
    ::testing::Values(
        LineCase{"InfoPaddedWithThreeBlanks", LogLevel::Info, 0, std::nullopt, std::nullopt,
                 "2026-03-04 05:06:07.089    [INFO] [Init] Initializing tray failed: boom"},
        LineCase{"WarningFillsTheField", LogLevel::Warning, 0, std::nullopt, std::nullopt,
                 "2026-03-04 05:06:07.089 [WARNING] [Init] Initializing tray failed: boom"},
        LineCase{"MicrosecondsShownWhenNonZero", LogLevel::Info, 5, std::nullopt, std::nullopt,
                 "2026-03-04 05:06:07.089005    [INFO] [Init] Initializing tray failed: boom"},
        LineCase{"ErrorAndStackOnTheirOwnLines", LogLevel::Warning, 0, QStringLiteral("E"),
                 QStringLiteral("#0 main"),
                 "2026-03-04 05:06:07.089 [WARNING] [Init] Initializing tray failed: boom\nE\n#0 main"},
        LineCase{"StackWithoutError", LogLevel::All, 0, std::nullopt, QStringLiteral("#0 main"),
                 "2026-03-04 05:06:07.089     [ALL] [Init] Initializing tray failed: boom\n#0 main"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LogTime, EachLineHasItsOwnMomentWithinAndAcrossSeconds)
{
    // In the order lines come: the date and time of one second are worked out once and must
    // not carry over into the next, nor the milliseconds of one line into another.
    const struct {
        system_clock::time_point time;
        QString expected;
    } lines[] = {
        {localMoment(0), "2026-03-04 05:06:07.089"},
        {localMoment(910000), "2026-03-04 05:06:07.999"},
        {localMoment(910001), "2026-03-04 05:06:07.999001"},
        {localMoment(911000), "2026-03-04 05:06:08.000"},
        {localMoment(-89000), "2026-03-04 05:06:07.000"},
        {localMoment(-89001), "2026-03-04 05:06:06.999999"},
        {localMoment(0) + hours(24), "2026-03-05 05:06:07.089"},
        // Before the epoch: the microsecond before it is in the second before it.
        {system_clock::time_point(microseconds(-1)),
         QDateTime::fromMSecsSinceEpoch(-1).toLocalTime().toString(
             QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz999"))},
    };
    for (const auto &line : lines)
        EXPECT_EQ(formatLogTime(line.time).toStdString(), line.expected.toStdString());
}

TEST(LogLevels, RecordsBelowTheRootLevelAreDropped)
{
    QList<LogRecord> seen;
    const int handle = Logger::addRecordListener([&](const LogRecord &r) { seen << r; });
    Logger::setRootLevel(LogLevel::Info);
    const Logger &log = Logger::named(QStringLiteral("Init"));
    log.fine(QStringLiteral("dropped"));
    log.info(QStringLiteral("kept"));
    log.warning(QStringLiteral("kept too"));
    Logger::setRootLevel(LogLevel::All);
    log.fine(QStringLiteral("now kept"));
    Logger::removeRecordListener(handle);
    Logger::setRootLevel(LogLevel::Info);

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].message, QStringLiteral("kept"));
    EXPECT_EQ(seen[1].level, LogLevel::Warning);
    EXPECT_EQ(seen[2].message, QStringLiteral("now kept"));
    EXPECT_EQ(seen[2].loggerName, QStringLiteral("Init"));
}

TEST(LogLevels, NamedLoggersAreCreatedOnceAndShared)
{
    EXPECT_EQ(&Logger::named(QStringLiteral("TrayHelper")), &Logger::named(QStringLiteral("TrayHelper")));
    EXPECT_NE(&Logger::named(QStringLiteral("TrayHelper")), &Logger::named(QStringLiteral("HotkeyHelper")));
}

}  // namespace
}  // namespace ostrel
