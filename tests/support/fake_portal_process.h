#pragma once

#include "tests/support/peer_process.h"
#include "tests/support/private_bus.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace ostrel::test {

// One of the fake desktop portals of tests/support (Python, Gio; see fake_portal.py) on the
// test's own bus, steered over its standard input: one command a line, one line back.
class FakePortalProcess {
public:
    FakePortalProcess(PrivateBus &bus, const QString &script, QStringList options);

    // Whether it owns the portal's name.
    bool isReady() const { return m_ready; }
    QByteArray command(const QByteArray &line);
    // The methods called, in order.
    QStringList methods();
    // The arguments of the last call of a method (empty when it was not called).
    QJsonArray lastArguments(const QString &method);

private:
    PeerProcess m_process;
    bool m_ready = false;
};

}  // namespace ostrel::test
