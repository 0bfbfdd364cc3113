#include "desktop/autostart/auto_start_helper.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace ostrel::test {
namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AutoStartHelperTest : public ::testing::Test {
protected:
    QTemporaryDir scratch;
    QString folder = scratch.filePath(QStringLiteral("config/autostart"));
    AutoStartHelper helper{folder, QStringLiteral("Ostrel"), QStringLiteral("/opt/ostrel/bin/ostrel")};
};

TEST_F(AutoStartHelperTest, OnAndMissingCreatesTheEntryWithTheQuotedPathAndStartup)
{
    ASSERT_TRUE(helper.setAutoStart(true));
    EXPECT_EQ(helper.entryPath(), folder + QStringLiteral("/Ostrel.desktop"));
    const QByteArray entry = readAll(helper.entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/ostrel/bin/ostrel\" /startup\n")) << entry.constData();
}

TEST_F(AutoStartHelperTest, AnExistingEntryIsNeverRewrittenAndOffDeletesIt)
{
    QDir().mkpath(folder);
    const QByteArray old = "[Desktop Entry]\nType=Application\nExec=\"/old/place/ostrel\" /startup\n";
    {
        QFile file(helper.entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    EXPECT_TRUE(helper.setAutoStart(true));
    EXPECT_EQ(readAll(helper.entryPath()), old);

    EXPECT_TRUE(helper.setAutoStart(false));
    EXPECT_FALSE(QFile::exists(helper.entryPath()));
    EXPECT_TRUE(helper.setAutoStart(false)) << "off and missing: nothing to do";
}

TEST_F(AutoStartHelperTest, AFolderThatCannotBeWrittenGivesTheWarningAndFalse)
{
    const struct {
        const char *name;
        bool readOnly;  // else a file stands where the folder should be
    } cases[] = {{"read-only folder", true}, {"a file in the folder's place", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnly && ::geteuid() == 0)
            continue;  // root writes into read-only folders
        QTemporaryDir caseScratch;
        const QString caseFolder = caseScratch.filePath(QStringLiteral("autostart"));
        if (c.readOnly) {
            QDir().mkpath(caseFolder);
            QFile::setPermissions(caseFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else {
            QFile file(caseFolder);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        AutoStartHelper caseHelper(caseFolder, QStringLiteral("Ostrel"),
                                   QStringLiteral("/usr/bin/ostrel"));
        LogCapture log;
        EXPECT_FALSE(caseHelper.setAutoStart(true));
        EXPECT_EQ(log.messages(QStringLiteral("AutoStartHelper")),
                  QStringList{QStringLiteral("Failed to save auto start in registry")});
        ASSERT_FALSE(log.records().isEmpty());
        EXPECT_EQ(log.records().last().level, LogLevel::Warning);
        EXPECT_TRUE(log.records().last().error.has_value());
        QFile::setPermissions(caseFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
    }
}

TEST(AutostartExecLine, QuotesThePathAsOneArgument)
{
    const struct {
        const char *path;
        std::optional<QString> exec;
    } cases[] = {
        {"/usr/bin/ostrel", QStringLiteral(R"("/usr/bin/ostrel" /startup)")},
        {"/home/a b/ostrel", QStringLiteral(R"("/home/a b/ostrel" /startup)")},
        // Quote, backquote, dollar and backslash escaped for the quoting, the backslashes then
        // doubled for the string value; a percent sign doubled so that it starts no field code.
        {"/x/\"q`$(rm)\\%u", QStringLiteral(R"("/x/\\"q\\`\\$(rm)\\\\%%u" /startup)")},
        {"relative/ostrel", std::nullopt},
        {"/line\nbreak", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(autostartExecLine(QString::fromUtf8(c.path)), c.exec);
    }
}

}  // namespace
}  // namespace ostrel::test
