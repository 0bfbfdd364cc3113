#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>

namespace ostrel {

// Raised by a host channel when a method fails or is not answered at all.
class HostChannelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by "simulatePaste" when no keystroke can reach the program in front (a Wayland program
// where the compositor offers no virtual keyboard): the entry stays on the clipboard for the
// user to paste by hand.
class PasteByHandError : public HostChannelError {
public:
    using HostChannelError::HostChannelError;
};

// The native host's one method channel: the few window, clipboard and input services that Qt
// does not offer. Every method is one call through invokeMethod with a map of arguments; the
// typed helpers below only name the methods and read their results, so an implementation (the
// X11 one, the Win32 one, the test fake) answers by method name alone.
//
// Lives on the GUI thread; implementations resume every call there.
class HostChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Fails with HostChannelError for a method the host does not answer.
    virtual QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) = 0;

    // The handler for calls from the host to the program ("edgeTrigger"); one per run.
    using IncomingHandler = std::function<void(const QString &method, const QVariantMap &arguments)>;
    void setMethodCallHandler(IncomingHandler handler) { m_incoming = std::move(handler); }

    // Typed forms of the methods. A null answer is an empty optional; errors pass through.
    QCoro::Task<void> showActivate();
    QCoro::Task<std::optional<qint64>> getDwmBounds();
    QCoro::Task<void> moveWindowNA(double x, double y, double scaleFactor);
    QCoro::Task<void> copyImage(QString imagePath);
    QCoro::Task<std::optional<bool>> isDarkTaskbar();
    QCoro::Task<std::optional<bool>> startEdgeMonitor(bool onRight, int threshold, int dwellMs,
                                                      int cooldownMs);
    QCoro::Task<void> stopEdgeMonitor();
    QCoro::Task<void> simulatePaste();
    QCoro::Task<std::optional<bool>> isHighContrast();
    QCoro::Task<void> setDmwBorderColor(int rgb);
    QCoro::Task<std::optional<bool>> isNotificationsEnabled(QString appUserModelId);
    QCoro::Task<std::optional<QString>> getFrontAppName();

protected:
    // Implementations call this for every call that the host makes to the program.
    void deliverIncoming(const QString &method, const QVariantMap &arguments = {});

private:
    IncomingHandler m_incoming;
};

}  // namespace ostrel
