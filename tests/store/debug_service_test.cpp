#include "store/debug_service.h"
#include "tests/support/coro_test.h"

#include <gtest/gtest.h>

using ostrel::test::runTask;
using quarn::DebugService;
using quarn::ServiceExtensionReply;

namespace {

QCoro::Task<ServiceExtensionReply> echo(const QString &method, const QMap<QString, QString> &params)
{
    co_return ServiceExtensionReply::success(method + QLatin1Char(':') + params.value("x"));
}

TEST(DebugServiceTest, NothingIsDeliveredWhileNoInspectorIsAttached)
{
    DebugService service;
    EXPECT_TRUE(service.registerExtension("ext.a", echo));
    EXPECT_FALSE(service.registerExtension("ext.a", echo));
    service.postEvent("ext.kind", {{"name", "early"}});  // dropped

    const ServiceExtensionReply refused = runTask(service.callExtension("ext.a", {}));
    EXPECT_FALSE(refused.ok);

    QStringList events;
    service.attachInspector([&](const QString &kind, const QJsonObject &payload) {
        events << kind + QLatin1Char('=') + payload.value("name").toString();
    });
    service.postEvent("ext.kind", {{"name", "late"}});
    EXPECT_EQ(events, QStringList{"ext.kind=late"});

    const ServiceExtensionReply reply = runTask(service.callExtension("ext.a", {{"x", "1"}}));
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.result, QStringLiteral("ext.a:1"));

    const ServiceExtensionReply unknown = runTask(service.callExtension("ext.b", {}));
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.errorCode, ServiceExtensionReply::extensionErrorCode);

    service.detachInspector();
    service.postEvent("ext.kind", {{"name", "gone"}});
    EXPECT_EQ(events.size(), 1);
}

}  // namespace
