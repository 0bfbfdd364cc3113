#include "desktop/platform/linux/portal_remote_desktop.h"

#include "core/ports/host_channel.h"
#include "core/support/logging.h"
#include "desktop/platform/linux/portal_request.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <vector>

namespace ostrel {

namespace {

const QString remoteDesktopInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
constexpr uint keyboardDevice = 1;      // the device types' KEYBOARD bit
constexpr uint persistUntilRevoked = 2;  // persist_mode: until the user takes it back
constexpr qint64 tokenFileLimit = 4096;

// A paste key by its key symbol and, for a portal that takes no symbols, its evdev key code.
struct PasteKey {
    int keysym;
    int keycode;
};
constexpr PasteKey controlKey{0xffe3, 29};  // Control_L, KEY_LEFTCTRL
constexpr PasteKey shiftKey{0xffe1, 42};    // Shift_L, KEY_LEFTSHIFT
constexpr PasteKey vKey{0x0076, 47};        // v, KEY_V

const Logger &log()
{
    return Logger::named(QStringLiteral("RemoteDesktop"));
}

[[noreturn]] void failWith(const QString &text)
{
    throw PortalRequestError(text.toStdString());
}

}  // namespace

QString remoteDesktopTokenPath(const QString &supportFolder)
{
    return QDir(supportFolder).filePath(QStringLiteral("remote-desktop-token"));
}

PortalRemoteDesktop::PortalRemoteDesktop(QString tokenFile, QDBusConnection bus, Timeouts timeouts)
    : m_tokenFile(std::move(tokenFile)), m_bus(std::move(bus)), m_timeouts(timeouts)
{
}

PortalRemoteDesktop::~PortalRemoteDesktop()
{
    endSession();
}

QCoro::Task<void> PortalRemoteDesktop::sendPasteKeys(PasteKeys keys)
{
    co_await ensureOpen();
    // One paste's keys at a time: two pastes' presses mixed would make other shortcuts.
    while (m_typing) {
        auto typed = qCoro(this, &PortalRemoteDesktop::typingEnded, 8 * m_timeouts.call);
        co_await std::move(typed);
    }
    if (m_state != State::open)
        throw PasteByHandError("the remote-desktop portal's session ended");
    m_typing = true;
    std::optional<QString> failure;
    try {
        co_await typeKeys(keys);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    m_typing = false;
    emit typingEnded();
    if (failure) {
        // A session the portal no longer serves; the next paste opens one again.
        log().warning(QStringLiteral("The remote-desktop portal did not take the paste keys: ")
                      + *failure);
        endSession();
        m_state = State::closed;
        throw PasteByHandError(failure->toStdString());
    }
}

QCoro::Task<void> PortalRemoteDesktop::ensureOpen()
{
    if (m_state == State::opening) {
        // Bounded by the opening's own limits; the wait's limit is only a guard.
        auto ended = qCoro(this, &PortalRemoteDesktop::openingEnded,
                           m_timeouts.choice + 4 * m_timeouts.call);
        co_await std::move(ended);
        // An opening that failed is not tried again at once for the paste that waited on it.
        if (m_state == State::opening || m_state == State::closed)
            throw PasteByHandError("the remote-desktop portal's session did not open");
    }
    switch (m_state) {
    case State::open:
        co_return;
    case State::refused:
        throw PasteByHandError("the remote-desktop portal's keyboard was not granted");
    case State::unavailable:
        throw PasteByHandError("the desktop offers no remote-desktop portal keyboard");
    case State::opening:  // not left by the wait above
    case State::closed:
        break;
    }
    m_state = State::opening;
    std::optional<QString> failure;
    try {
        co_await open();
        m_state = State::open;
    } catch (const PasteByHandError &e) {
        failure = QString::fromUtf8(e.what());  // refused or unavailable: m_state says which
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
        log().warning(QStringLiteral("The remote-desktop portal failed: ") + *failure);
        endSession();
        m_state = State::closed;
    }
    emit openingEnded();
    if (failure)
        throw PasteByHandError(failure->toStdString());
}

QCoro::Task<void> PortalRemoteDesktop::open()
{
    if (!m_bus.isConnected()) {
        giveUp(State::unavailable, QStringLiteral("no session bus"));
        co_return;
    }
    QDBusMessage getAll = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("GetAll"));
    getAll << remoteDesktopInterface;
    const QDBusPendingCall propertiesCall = m_bus.asyncCall(getAll, int(m_timeouts.call.count()));
    const QDBusMessage propertiesReply = co_await propertiesCall;
    if (propertiesReply.type() == QDBusMessage::ErrorMessage) {
        giveUp(State::unavailable, portalErrorText(propertiesReply));
        co_return;
    }
    const QVariantMap properties =
        qdbus_cast<QVariantMap>(propertiesReply.arguments().value(0).value<QDBusArgument>());
    const uint version = properties.value(QStringLiteral("version")).toUInt();
    const uint devices = properties.value(QStringLiteral("AvailableDeviceTypes")).toUInt();
    if (version < 1 || !(devices & keyboardDevice)) {
        giveUp(State::unavailable, QStringLiteral("it offers no keyboard"));
        co_return;
    }

    const QString sessionToken = freshPortalToken(QStringLiteral("ostrel_session"));
    QVariantList createArguments{QVariantMap{{QStringLiteral("session_handle_token"), sessionToken}}};
    auto created = granted(QStringLiteral("CreateSession"), std::move(createArguments),
                           m_timeouts.call, QStringLiteral("the session"));
    const QVariantMap session = co_await std::move(created);
    m_session = portalSessionHandleOf(session.value(QStringLiteral("session_handle")));
    if (m_session.isEmpty())
        failWith(QStringLiteral("the portal gave no session"));
    m_bus.connect(portalService, m_session, portalSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(onClosed(QDBusMessage)));

    QVariantMap selection{{QStringLiteral("types"), keyboardDevice}};
    if (version >= 2) {
        selection.insert(QStringLiteral("persist_mode"), persistUntilRevoked);
        if (const std::optional<QString> token = keptToken())
            selection.insert(QStringLiteral("restore_token"), *token);
    }
    QVariantList selectArguments{QVariant::fromValue(QDBusObjectPath(m_session)), selection};
    auto selected = granted(QStringLiteral("SelectDevices"), std::move(selectArguments),
                            m_timeouts.call, QStringLiteral("the keyboard"));
    co_await std::move(selected);

    // The user's dialog, unless the kept token restores what was granted before.
    QVariantList startArguments{QVariant::fromValue(QDBusObjectPath(m_session)), QString(),
                                QVariantMap{}};
    QVariantMap start;
    std::optional<QString> unanswered;
    try {
        auto started = granted(QStringLiteral("Start"), std::move(startArguments), m_timeouts.choice,
                               QStringLiteral("the keyboard"));
        start = co_await std::move(started);
    } catch (const PortalRequestError &e) {
        unanswered = QString::fromUtf8(e.what());
    }
    if (unanswered) {
        // The dialog withdrawn after its time: taken as a no for this run, so that a portal
        // that never answers does not hold every paste as long.
        log().fine(QStringLiteral("The remote-desktop portal's start: ") + *unanswered);
        giveUp(State::refused, QStringLiteral("the keyboard was cancelled"));
    }
    if (!(start.value(QStringLiteral("devices")).toUInt() & keyboardDevice)) {
        giveUp(State::refused, QStringLiteral("the keyboard was not granted"));
        co_return;
    }
    if (version >= 2) {
        // Single use: the one the start sent replaces it, and none means none is valid any more.
        keepToken(start.value(QStringLiteral("restore_token")).toString());
    }
    if (!m_announced) {
        m_announced = true;
        log().info(QStringLiteral("Paste keystroke into Wayland programs through the desktop's "
                                  "remote-desktop portal (version %1)")
                       .arg(version));
    }
}

QCoro::Task<QVariantMap> PortalRemoteDesktop::granted(const QString &method, QVariantList arguments,
                                                       std::chrono::milliseconds answerTimeout,
                                                       const QString &what)
{
    const QString name = what;  // the references may not outlive the first suspension
    auto requested = portalRequest(m_bus, remoteDesktopInterface, method, std::move(arguments),
                                   m_timeouts.call, answerTimeout);
    const PortalAnswer answer = co_await std::move(requested);
    if (answer.response != 0)
        giveUp(State::refused, QStringLiteral("%1 was %2").arg(name, portalResponseText(answer.response)));
    co_return answer.results;
}

QCoro::Task<void> PortalRemoteDesktop::typeKeys(PasteKeys keys)
{
    std::vector<PasteKey> modifiers{controlKey};
    if (keys == PasteKeys::controlShiftV)
        modifiers.push_back(shiftKey);
    const auto code = [this](const PasteKey &key) {
        return m_keys == KeyKind::keysym ? key.keysym : key.keycode;
    };

    std::vector<PasteKey> down;
    try {
        std::optional<QString> noSymbols;
        try {
            co_await notifyKey(code(modifiers.front()), true);
        } catch (const PortalRequestError &e) {
            if (m_keys != KeyKind::keysym)
                throw;
            noSymbols = QString::fromUtf8(e.what());
        }
        if (noSymbols) {
            // A portal that takes no key symbols: the same keys by their codes, from now on if
            // they go through.
            m_keys = KeyKind::keycode;
            try {
                co_await notifyKey(code(modifiers.front()), true);
            } catch (...) {
                m_keys = KeyKind::keysym;
                throw;
            }
            log().fine(QStringLiteral("The remote-desktop portal took no key symbol (%1); key "
                                      "codes from now on")
                           .arg(*noSymbols));
        }
        down.push_back(modifiers.front());
        for (std::size_t i = 1; i < modifiers.size(); ++i) {
            co_await notifyKey(code(modifiers[i]), true);
            down.push_back(modifiers[i]);
        }
        co_await notifyKey(code(vKey), true);
        down.push_back(vKey);
        co_await notifyKey(code(vKey), false);
        down.pop_back();
        while (!down.empty()) {
            co_await notifyKey(code(down.back()), false);
            down.pop_back();
        }
    } catch (...) {
        // A key left down would turn the user's next keys into shortcuts: released without
        // waiting, in order on the one connection.
        for (auto key = down.rbegin(); key != down.rend(); ++key) {
            QDBusMessage release = QDBusMessage::createMethodCall(
                portalService, portalPath, remoteDesktopInterface,
                m_keys == KeyKind::keysym ? QStringLiteral("NotifyKeyboardKeysym")
                                          : QStringLiteral("NotifyKeyboardKeycode"));
            release << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap{}
                    << code(*key) << 0u;
            m_bus.call(release, QDBus::NoBlock);
        }
        throw;
    }
}

QCoro::Task<void> PortalRemoteDesktop::notifyKey(int key, bool pressed)
{
    const QString method = m_keys == KeyKind::keysym ? QStringLiteral("NotifyKeyboardKeysym")
                                                     : QStringLiteral("NotifyKeyboardKeycode");
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, remoteDesktopInterface, method);
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap{} << key
         << uint(pressed ? 1 : 0);
    const QDBusPendingCall pending = m_bus.asyncCall(call, int(m_timeouts.call.count()));
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage)
        failWith(QStringLiteral("%1 failed: %2").arg(method, portalErrorText(reply)));
}

void PortalRemoteDesktop::onClosed(const QDBusMessage &message)
{
    if (m_session.isEmpty() || message.path() != m_session)
        return;
    log().info(QStringLiteral("The desktop closed the remote-desktop session; the next paste "
                              "opens it again"));
    m_bus.disconnect(portalService, m_session, portalSessionInterface, QStringLiteral("Closed"),
                     this, SLOT(onClosed(QDBusMessage)));
    m_session.clear();
    if (m_state == State::open)
        m_state = State::closed;
}

void PortalRemoteDesktop::keepToken(const QString &token)
{
    if (token.isEmpty()) {
        QFile::remove(m_tokenFile);
        return;
    }
    QSaveFile file(m_tokenFile);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(token.toUtf8()) >= 0
                         && file.commit();
    // The token lets the program type without asking: the user's alone.
    if (!written || !QFile::setPermissions(m_tokenFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        log().warning(QStringLiteral("Failed to keep the remote-desktop portal's token; the next run "
                                     "asks again: ")
                      + file.errorString());
}

std::optional<QString> PortalRemoteDesktop::keptToken() const
{
    QFile file(m_tokenFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString token = QString::fromUtf8(file.read(tokenFileLimit)).trimmed();
    if (token.isEmpty())
        return std::nullopt;
    return token;
}

void PortalRemoteDesktop::endSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.disconnect(portalService, m_session, portalSessionInterface, QStringLiteral("Closed"),
                     this, SLOT(onClosed(QDBusMessage)));
    closePortalSession(m_bus, m_session);
    m_session.clear();
}

void PortalRemoteDesktop::giveUp(State state, const QString &reason)
{
    endSession();
    m_state = state;
    // What the user refused is not restored next time either (an absent portal may come back).
    if (state == State::refused)
        QFile::remove(m_tokenFile);
    const QString what = state == State::refused
                             ? QStringLiteral("The remote-desktop portal's keyboard is not to be had (%1)")
                             : QStringLiteral("No remote-desktop portal keyboard (%1)");
    log().info(what.arg(reason)
               + QStringLiteral(": with a Wayland program in front, entries are left on the "
                                "clipboard to paste by hand for the rest of the run"));
    throw PasteByHandError(reason.toStdString());
}

}  // namespace ostrel
