#pragma once

#include "terminal_window_classes.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace ostrel {

// How long an answer of the remote-desktop portal may take: each call and each answer that
// needs nobody (a restored session, a key), and the user's choice in the portal's dialog.
struct RemoteDesktopTimeouts {
    std::chrono::milliseconds call{5000};
    std::chrono::milliseconds choice{std::chrono::minutes(2)};
};

// The paste keys typed on the keyboard of the desktop portal's remote desktop
// (org.freedesktop.portal.RemoteDesktop on the session bus): the way into Wayland programs from
// XWayland on desktops whose compositor offers no virtual keyboard to its clients (GNOME, KDE
// Plasma), where XTest reaches X11 programs only.
//
// - The session is opened at the first paste, not at start: the portal asks the user whether
//   the program may control the keyboard, a question that makes sense only when the user asks
//   for a paste, and a user who never pastes into a Wayland program is never asked. CreateSession,
//   SelectDevices (the keyboard, to persist until revoked, with the kept restore token), Start
//   (the portal's dialog where the token does not restore the session); each request's
//   Response is watched from before the call. A paste that comes while the session opens waits
//   for it.
// - The restore token of each start replaces the kept one, in a file readable by the user alone
//   (the tokens are single use), so that the next run opens the session without asking.
// - The keys go by key symbol (Control_L, Shift_L, v), which the compositor finds on the
//   user's layout; a portal that takes no key symbols gets the evdev key codes of the same keys.
//   Each press has its release, modifiers last, also when a key fails on the way.
// - Refused or cancelled, or the dialog left unanswered: one log line, and every paste of the
//   run fails with PasteByHandError without asking again. Without the portal or its keyboard:
//   the same, with a line of its own.
// - The session stays open for the run; closed by the desktop (Closed, or a key the portal no
//   longer takes), it is opened again at the next paste, with the kept token.
// - Every call has a time limit, so that a slow or hung portal never holds a paste for longer.
//
// GUI thread only.
class PortalRemoteDesktop : public QObject {
    Q_OBJECT
public:
    using Timeouts = RemoteDesktopTimeouts;

    // The kept restore token lives in tokenFile (read at each opening, replaced at each start).
    explicit PortalRemoteDesktop(QString tokenFile,
                                 QDBusConnection bus = QDBusConnection::sessionBus(),
                                 Timeouts timeouts = RemoteDesktopTimeouts());
    ~PortalRemoteDesktop() override;

    // Types the paste keys into the program in front and returns once the portal has taken the
    // last one. Fails with PasteByHandError when the portal cannot type them (absent, refused,
    // failing).
    QCoro::Task<void> sendPasteKeys(PasteKeys keys);

signals:
    void openingEnded();
    void typingEnded();

private slots:
    void onClosed(const QDBusMessage &message);

private:
    enum class State { closed, opening, open, refused, unavailable };
    enum class KeyKind { keysym, keycode };

    QCoro::Task<void> ensureOpen();
    // Throws with the reason; a refusal is told apart through m_state.
    QCoro::Task<void> open();
    // The results of a request the portal granted; one it refused gives up on the keyboard,
    // "<what> was refused".
    QCoro::Task<QVariantMap> granted(const QString &method, QVariantList arguments,
                                     std::chrono::milliseconds answerTimeout, const QString &what);
    QCoro::Task<void> typeKeys(PasteKeys keys);
    QCoro::Task<void> notifyKey(int key, bool pressed);
    void keepToken(const QString &token);
    std::optional<QString> keptToken() const;
    void endSession();
    // Ends the session, logs the line and throws PasteByHandError.
    [[noreturn]] void giveUp(State state, const QString &reason);

    QString m_tokenFile;
    QDBusConnection m_bus;
    Timeouts m_timeouts;
    State m_state = State::closed;
    KeyKind m_keys = KeyKind::keysym;
    QString m_session;
    bool m_announced = false;
    bool m_typing = false;
};

// Where the program keeps the remote-desktop portal's restore token, in its support folder.
QString remoteDesktopTokenPath(const QString &supportFolder);

}  // namespace ostrel
