#include "desktop/platform/linux/portal_share_sheet.h"
#include "tests/support/coro_test.h"
#include "tests/support/private_bus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace ostrel::test {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");

// What a descriptor that reached the portal reads as.
QByteArray contentOf(const QDBusUnixFileDescriptor &fd)
{
    QFile file;
    if (!fd.isValid() || !file.open(fd.fileDescriptor(), QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// One request that reached the portal.
struct PortalRequest {
    QString method;
    QString parentWindow;
    QVariantMap options;
    QList<QByteArray> files;  // the content behind each descriptor
};

// The desktop portal's Email and OpenURI interfaces as a desktop publishes them, recording
// every request.
class FakePortal : public QObject {
    Q_OBJECT
public:
    QList<PortalRequest> requests;
};

class EmailAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Email")
public:
    explicit EmailAdaptor(FakePortal *portal) : QDBusAbstractAdaptor(portal), m_portal(portal) {}

public slots:
    QDBusObjectPath ComposeEmail(const QString &parentWindow, const QVariantMap &options)
    {
        PortalRequest request{QStringLiteral("ComposeEmail"), parentWindow, options, {}};
        const QVariant attachments = options.value(QStringLiteral("attachment_fds"));
        if (attachments.canConvert<QDBusArgument>()) {
            QList<QDBusUnixFileDescriptor> fds;
            attachments.value<QDBusArgument>() >> fds;
            for (const QDBusUnixFileDescriptor &fd : fds)
                request.files << contentOf(fd);
        }
        m_portal->requests << request;
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t"));
    }

private:
    FakePortal *m_portal;
};

class OpenUriAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public:
    explicit OpenUriAdaptor(FakePortal *portal) : QDBusAbstractAdaptor(portal), m_portal(portal) {}

public slots:
    QDBusObjectPath OpenFile(const QString &parentWindow, const QDBusUnixFileDescriptor &fd,
                             const QVariantMap &options)
    {
        m_portal->requests << PortalRequest{QStringLiteral("OpenFile"), parentWindow, options, {contentOf(fd)}};
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/u"));
    }

private:
    FakePortal *m_portal;
};

class PortalShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
        ASSERT_TRUE(bus.isReady());
        new EmailAdaptor(&portal);
        new OpenUriAdaptor(&portal);
    }

    void publishPortal()
    {
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                             QDBusConnection::ExportAdaptors));
        ASSERT_TRUE(portalBus.registerService(portalService));
    }

    QString file(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    PrivateBus bus;
    FakePortal portal;
    QTemporaryDir dir;
    PortalShareSheet sheet{bus.connect(QStringLiteral("program"))};
};

TEST_F(PortalShare, OfferedOnlyWhileAPortalRuns)
{
    EXPECT_FALSE(sheet.isAvailable());
    publishPortal();
    PortalShareSheet later{bus.connect(QStringLiteral("later"))};
    EXPECT_TRUE(later.isAvailable());
}

TEST_F(PortalShare, RequestsReachThePortal)
{
    publishPortal();
    const QString a = file("a.txt", "first");
    const QString b = file("b.png", "second");
    struct Case {
        const char *name;
        QStringList paths;  // none: share the text
        QString text;
        QString method;
        QList<QByteArray> files;
    };
    for (const Case &c : {
             Case{"a text becomes a mail's body", {}, QStringLiteral("some words"), "ComposeEmail", {}},
             Case{"files become a mail's attachments", {a, b}, {}, "ComposeEmail", {"first", "second"}},
             Case{"one file opens the application chooser", {b}, {}, "OpenFile", {"second"}},
         }) {
        SCOPED_TRACE(c.name);
        portal.requests.clear();
        if (c.paths.isEmpty())
            runTask(sheet.shareText(c.text, {}));
        else
            runTask(sheet.shareFiles(c.paths, {}));
        ASSERT_EQ(portal.requests.size(), 1);
        const PortalRequest &request = portal.requests.first();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.parentWindow, QString()) << "no X11 window here";
        EXPECT_EQ(request.files, c.files);
        if (c.paths.isEmpty()) {
            EXPECT_EQ(request.options.value(QStringLiteral("body")).toString(), c.text);
        }
        if (c.method == u"OpenFile") {
            EXPECT_EQ(request.options.value(QStringLiteral("ask")), QVariant(true));
        }
    }
}

TEST_F(PortalShare, WhatIsNoFileSendsNothing)
{
    publishPortal();
    const QString good = file("good.txt", "ok");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString &bad : {dir.filePath(QStringLiteral("missing.txt")), dir.filePath(QStringLiteral("folder")),
                               QStringLiteral("/dev/null"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            runTask(sheet.shareFiles({good, bad}, {}));
            ADD_FAILURE() << "shared";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"Cannot share")) << e.what();
        }
    }
    EXPECT_TRUE(portal.requests.isEmpty());
}

TEST_F(PortalShare, NoPortalFailsWithAReadableText)
{
    try {
        runTask(sheet.shareText(QStringLiteral("x"), {}));
        ADD_FAILURE() << "shared";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"Sharing failed: ")) << e.what();
    }
}

}  // namespace
}  // namespace ostrel::test

#include "portal_share_sheet_test.moc"
