#pragma once

#include "tests/support/peer_process.h"

#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace ostrel::test {

// A session bus of the test's own, with no services that the bus could start on demand: the
// machine's bus would start an installed notification daemon or keyring, with the real home
// folder, on the first call. Its socket is abstract, so nothing of it stays on disk even when
// the object lives as long as the process; the daemon ends with this object, or with the
// process. GUI thread only.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isReady() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // A connection to it of the given name (the same one for the same name).
    QDBusConnection connect(const QString &name);
    // The environment for a child that should use this bus as its session bus.
    QProcessEnvironment environment() const;

private:
    std::unique_ptr<PeerProcess> m_daemon;
    QString m_address;
    QStringList m_connections;
};

}  // namespace ostrel::test
