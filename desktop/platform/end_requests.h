#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace ostrel {

// Tells the GUI thread that the process is asked to end from outside: SIGTERM, SIGINT and
// SIGHUP, and the end of the user's session (the session bus going away, or the login manager
// removing this session). The signals are caught by a handler that only writes one byte into a
// pipe, whose other end the event loop watches; nothing else runs inside the handler. At most
// one object at a time; GUI thread only.
class EndRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Once for every request; `reason` names it ("SIGTERM", "session end", …) for the log.
    void endRequested(const QString &reason);
};

// Starts watching; the signals keep their default action again when the object goes.
std::unique_ptr<EndRequests> watchEndRequests();

}  // namespace ostrel
