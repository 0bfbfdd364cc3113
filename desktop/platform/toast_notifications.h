#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace ostrel {

// Who the toasts come from.
struct ToastIdentity {
    QString applicationName;
    QString appUserModelId;
    QString activationGuid;
    QString iconPath;  // absolute
    // The program's desktop entry without ".desktop", for servers that group or style toasts
    // by it; empty when the program has none.
    QString desktopEntry;
};

// One toast: no title, the body, the payload handed back when it is clicked.
struct Toast {
    QString body;
    bool silent = true;
    QString payload;
};

// The system's toast notifications. A toast stays until it times out (the short duration),
// the user closes it, cancelAll, or the program's next toast takes its place. GUI thread only.
class ToastNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the system can show toasts; none is shown or cancelled before that.
    virtual QCoro::Task<bool> initialize(ToastIdentity identity) = 0;
    // Errors of the system pass through.
    virtual QCoro::Task<void> show(Toast toast) = 0;
    // Removes every toast of the program that is still shown.
    virtual QCoro::Task<void> cancelAll() = 0;

signals:
    // A toast was clicked (its default action).
    void activated(const QString &payload);
};

// The toasts of the platform the program runs on.
std::unique_ptr<ToastNotifications> createToastNotifications();

}  // namespace ostrel
