#include "tests/support/fake_portal_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace ostrel::test {

FakePortalProcess::FakePortalProcess(PrivateBus &bus, const QString &script, QStringList options)
    : m_process(QStringLiteral("/usr/bin/python3"), QStringList{script} + options, bus.environment())
{
    m_ready = m_process.readLine(10000).value_or("").trimmed() == "ready";
}

QByteArray FakePortalProcess::command(const QByteArray &line)
{
    m_process.write(line + '\n');
    return m_process.readLine(10000).value_or("<no answer>").trimmed();
}

QStringList FakePortalProcess::methods()
{
    QStringList names;
    for (const QJsonValue &call : QJsonDocument::fromJson(command("calls")).array())
        names << call[QStringLiteral("method")].toString();
    return names;
}

QJsonArray FakePortalProcess::lastArguments(const QString &method)
{
    QJsonArray found;
    for (const QJsonValue &call : QJsonDocument::fromJson(command("calls")).array())
        if (call[QStringLiteral("method")].toString() == method)
            found = call[QStringLiteral("args")].toArray();
    return found;
}

}  // namespace ostrel::test
