#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace ostrel {

// The system's sleep and wake notices, as the texts the program reacts to: "sleep" before the
// system sleeps, "woke_up" after it woke. A facility that the system does not offer (no system
// bus, no login manager) delivers nothing and fails nowhere. GUI thread only.
class SleepNotices : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QString)>;
    using QObject::QObject;

    // From now on every notice reaches `handler`; a second call replaces the first handler.
    virtual void registerHandler(Handler handler) = 0;
};

}  // namespace ostrel
