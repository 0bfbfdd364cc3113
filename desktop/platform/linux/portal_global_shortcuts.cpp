#include "desktop/platform/linux/portal_global_shortcuts.h"

#include "core/state/async.h"
#include "core/support/logging.h"
#include "desktop/platform/linux/hid_keysyms.h"
#include "desktop/platform/linux/portal_request.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QScopeGuard>

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace ostrel {

namespace {

const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// A press after this long still counts when the portal never said the last one ended.
constexpr qint64 lostReleaseMs = 2000;

const Logger &log()
{
    return Logger::named(QStringLiteral("GlobalShortcuts"));
}

[[noreturn]] void fail(const QString &text)
{
    throw HotkeyFacilityError(text.toStdString());
}

// One shortcut as the portal lists them: its id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

}  // namespace

QString portalTriggerOf(const Hotkey &hotkey)
{
    if (hotkey.modifiers.contains(ModifierKey::fn) || hotkey.modifiers.contains(ModifierKey::capsLock))
        return {};
    const std::optional<xcb_keysym_t> keysym = keysymOfUsage(hotkey.key);
    if (!keysym)
        return {};
    char name[64] = {};
    if (xkb_keysym_get_name(*keysym, name, sizeof name) <= 0)
        return {};
    QStringList parts;
    const std::pair<ModifierKey, const char *> order[] = {{ModifierKey::control, "CTRL"},
                                                          {ModifierKey::alt, "ALT"},
                                                          {ModifierKey::shift, "SHIFT"},
                                                          {ModifierKey::meta, "LOGO"}};
    for (const auto &[modifier, word] : order)
        if (hotkey.modifiers.contains(modifier))
            parts << QLatin1String(word);
    parts << QString::fromLatin1(name);
    return parts.join(u'+');
}

PortalGlobalShortcuts::PortalGlobalShortcuts(std::unique_ptr<GlobalHotkeys> fallback,
                                             QDBusConnection bus, Timeouts timeouts)
    : m_fallback(std::move(fallback)), m_bus(std::move(bus)), m_timeouts(timeouts)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_bindTimer.setSingleShot(true);
    m_bindTimer.setInterval(0);
    QObject::connect(&m_bindTimer, &QTimer::timeout, this, [this] {
        detach(bindNow(), log(), QStringLiteral("Failed to bind the shortcuts: "));
    });
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    closePortalSession(m_bus, m_session);
}

std::optional<bool> PortalGlobalShortcuts::usesPortal() const
{
    switch (m_mode) {
    case Mode::portal:
        return true;
    case Mode::fallback:
        return false;
    default:
        return std::nullopt;
    }
}

QCoro::Task<void> PortalGlobalShortcuts::decide()
{
    // A registration that comes while the first one still asks waits for its answer.
    while (m_mode == Mode::deciding) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(10);
        co_await tick;
    }
    if (m_mode != Mode::undecided)
        co_return;
    m_mode = Mode::deciding;
    try {
        co_await openSession();
        m_mode = Mode::portal;
    } catch (const std::exception &e) {
        useFallback(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> PortalGlobalShortcuts::openSession()
{
    if (!m_bus.isConnected())
        fail(QStringLiteral("no session bus"));
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    const QDBusPendingCall versionCall = m_bus.asyncCall(get, int(m_timeouts.call.count()));
    const QDBusMessage versionReply = co_await versionCall;
    if (versionReply.type() == QDBusMessage::ErrorMessage)
        fail(QStringLiteral("the portal offers no shortcuts: %1").arg(portalErrorText(versionReply)));
    const uint version = versionReply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
    if (version < 1)
        fail(QStringLiteral("the portal offers no shortcuts"));

    // The signals of the session are taken from before it exists, so that none is missed.
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Deactivated"), this,
                  SLOT(onDeactivated(QDBusMessage)));
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"),
                  this, SLOT(onShortcutsChanged(QDBusMessage)));

    const QString sessionToken = freshPortalToken(QStringLiteral("ostrel_session"));
    QVariantList arguments{QVariantMap{{QStringLiteral("session_handle_token"), sessionToken}}};
    const Answer answer = co_await request(QStringLiteral("CreateSession"), std::move(arguments),
                                           m_timeouts.call);
    if (answer.response != 0)
        fail(QStringLiteral("the portal %1 the session").arg(portalResponseText(answer.response)));
    m_session = portalSessionHandleOf(answer.results.value(QStringLiteral("session_handle")));
    if (m_session.isEmpty())
        fail(QStringLiteral("the portal gave no session"));
    m_version = version;
}

QCoro::Task<PortalGlobalShortcuts::Answer> PortalGlobalShortcuts::request(
    const QString &method, QVariantList arguments, std::chrono::milliseconds answerTimeout)
{
    try {
        auto requested = portalRequest(m_bus, shortcutsInterface, method, std::move(arguments),
                                       m_timeouts.call, answerTimeout);
        co_return co_await std::move(requested);
    } catch (const PortalRequestError &e) {
        fail(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> PortalGlobalShortcuts::registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown)
{
    const QString id = hotkey.identifier;
    const QString text = hotkeyText(hotkey);
    co_await registerActionHotkey(id, text, std::move(hotkey), std::move(onKeyDown));
}

QCoro::Task<void> PortalGlobalShortcuts::registerActionHotkey(const QString &action,
                                                              const QString &description,
                                                              Hotkey hotkey,
                                                              KeyDownHandler onKeyDown)
{
    const QString name = action;  // the references may not outlive the first suspension
    Shortcut shortcut{std::move(hotkey), description, std::move(onKeyDown), ++m_nextOrder};
    co_await decide();
    if (m_mode == Mode::fallback) {
        co_await registerWithFallback(name, std::move(shortcut));
        co_return;
    }
    m_shortcuts[name] = std::move(shortcut);
    scheduleBind();
}

QCoro::Task<void> PortalGlobalShortcuts::registerWithFallback(const QString &action, Shortcut shortcut)
{
    const QString name = action;
    m_shortcuts[name] = shortcut;
    auto registered = m_fallback->registerActionHotkey(name, shortcut.description, shortcut.hotkey,
                                                       shortcut.onKeyDown);
    co_await std::move(registered);
}

QCoro::Task<void> PortalGlobalShortcuts::unregisterHotkey(Hotkey hotkey)
{
    for (auto it = m_shortcuts.begin(); it != m_shortcuts.end(); ++it) {
        if (it->second.hotkey.identifier == hotkey.identifier) {
            m_shortcuts.erase(it);
            break;
        }
    }
    if (m_mode == Mode::fallback) {
        co_await m_fallback->unregisterHotkey(std::move(hotkey));
        co_return;
    }
    for (auto it = m_grabbed.begin(); it != m_grabbed.end(); ++it) {
        if (it->second.identifier == hotkey.identifier) {
            m_grabbed.erase(it);
            co_await m_fallback->unregisterHotkey(std::move(hotkey));
            break;
        }
    }
}

QCoro::Task<void> PortalGlobalShortcuts::unregisterAll()
{
    m_shortcuts.clear();
    if (m_mode == Mode::fallback || !m_grabbed.empty()) {
        m_grabbed.clear();
        co_await m_fallback->unregisterAll();
    }
}

void PortalGlobalShortcuts::watchTriggers(std::function<void(const Triggers &)> listener)
{
    m_triggersListener = std::move(listener);
}

void PortalGlobalShortcuts::scheduleBind()
{
    bool changed = false;
    for (const auto &[action, shortcut] : m_shortcuts) {
        const auto bound = m_boundTriggers.find(action);
        changed |= bound == m_boundTriggers.end() || bound->second != portalTriggerOf(shortcut.hotkey);
    }
    if (changed && !m_binding)
        m_bindTimer.start();
    else if (!changed)
        detach(reconcileGrabs(), log(), QStringLiteral("Failed to grab the hotkeys: "));
}

QCoro::Task<void> PortalGlobalShortcuts::reconcileGrabs()
{
    if (m_mode != Mode::portal || !m_everBound)
        co_return;
    // Let go of what the portal now has a key for, what is no longer wanted, and what changed.
    std::vector<Hotkey> release;
    for (auto it = m_grabbed.begin(); it != m_grabbed.end();) {
        const auto wanted = m_shortcuts.find(it->first);
        if (wanted == m_shortcuts.end() || m_triggers.contains(it->first)
            || wanted->second.hotkey.identifier != it->second.identifier) {
            release.push_back(it->second);
            it = m_grabbed.erase(it);
        } else {
            ++it;
        }
    }
    for (Hotkey &hotkey : release) {
        try {
            co_await m_fallback->unregisterHotkey(std::move(hotkey));
        } catch (const std::exception &e) {
            log().log(LogLevel::Warning, QStringLiteral("Failed to unregister hotkey: "), errorText(e));
        }
    }
    // Grab what the portal has no key for, in the order it was registered.
    std::vector<std::pair<QString, Shortcut>> grab;
    for (const auto &[action, shortcut] : m_shortcuts)
        if (!m_triggers.contains(action) && !m_grabbed.count(action))
            grab.emplace_back(action, shortcut);
    std::sort(grab.begin(), grab.end(),
              [](const auto &a, const auto &b) { return a.second.order < b.second.order; });
    QStringList grabbed;
    for (const auto &[action, shortcut] : grab) {
        m_grabbed[action] = shortcut.hotkey;
        try {
            auto registered = m_fallback->registerActionHotkey(action, shortcut.description,
                                                               shortcut.hotkey, shortcut.onKeyDown);
            co_await std::move(registered);
            grabbed << action;
        } catch (const std::exception &e) {
            m_grabbed.erase(action);
            log().log(LogLevel::Warning,
                      QStringLiteral("Failed to register hotkey: ") + hotkeyText(shortcut.hotkey),
                      errorText(e));
        }
    }
    if (!grabbed.isEmpty() && !m_grabNoticeLogged) {
        m_grabNoticeLogged = true;
        log().info(QStringLiteral("The shortcuts portal has no keys for %1 yet (the desktop's keyboard "
                                  "settings give them); until it has, those hotkeys are X11 key "
                                  "grabs, which work while an X11 window has the focus")
                       .arg(grabbed.join(QStringLiteral(", "))));
    }
}

QCoro::Task<void> PortalGlobalShortcuts::bindNow()
{
    if (m_mode != Mode::portal || m_binding)
        co_return;
    m_binding = true;
    // Until the grabs follow what was bound, so that settled() waits for them too; also when a
    // step throws.
    const auto bindingDone = qScopeGuard([this] { m_binding = false; });
    QList<PortalShortcut> list;
    std::map<QString, QString> triggers;
    for (const auto &[action, shortcut] : m_shortcuts) {
        QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
        const QString trigger = portalTriggerOf(shortcut.hotkey);
        if (!trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        list.append(PortalShortcut{action, properties});
        triggers[action] = trigger;
    }
    QVariantList arguments{QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(list),
                           QString(), QVariantMap{}};
    std::optional<QString> refusal;
    try {
        const Answer answer = co_await request(QStringLiteral("BindShortcuts"), std::move(arguments),
                                               m_timeouts.choice);
        if (answer.response == 0) {
            m_boundTriggers = triggers;
            if (!m_everBound)
                log().info(QStringLiteral("Hotkeys through the desktop's shortcuts portal (version %1)")
                               .arg(m_version));
            m_everBound = true;
            takeTriggers(answer.results.value(QStringLiteral("shortcuts")));
        } else {
            refusal = QStringLiteral("the binding was %1").arg(portalResponseText(answer.response));
        }
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    if (refusal) {
        if (!m_everBound) {
            useFallback(*refusal);
            // What was asked for, now through the fallback, in the order it was asked for.
            std::vector<std::pair<QString, Shortcut>> wanted(m_shortcuts.begin(), m_shortcuts.end());
            std::sort(wanted.begin(), wanted.end(),
                      [](const auto &a, const auto &b) { return a.second.order < b.second.order; });
            for (const auto &[action, shortcut] : wanted) {
                try {
                    co_await registerWithFallback(action, shortcut);
                } catch (const std::exception &e) {
                    log().log(LogLevel::Warning,
                              QStringLiteral("Failed to register hotkey: ") + hotkeyText(shortcut.hotkey),
                              errorText(e));
                }
            }
        } else {
            log().warning(QStringLiteral("The shortcuts portal kept the earlier shortcuts: ") + *refusal);
        }
        co_return;
    }
    try {
        co_await listTriggers();
    } catch (const std::exception &e) {
        log().log(LogLevel::Warning, QStringLiteral("Failed to list the shortcuts: "), errorText(e));
    }
    co_await reconcileGrabs();
    m_binding = false;
    // A change asked for while the portal was asking the user.
    scheduleBind();
}

QCoro::Task<void> PortalGlobalShortcuts::listTriggers()
{
    QVariantList arguments{QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap{}};
    const Answer answer = co_await request(QStringLiteral("ListShortcuts"), std::move(arguments),
                                           m_timeouts.call);
    if (answer.response == 0)
        takeTriggers(answer.results.value(QStringLiteral("shortcuts")));
}

QCoro::Task<void> PortalGlobalShortcuts::settled()
{
    while (m_mode == Mode::deciding || m_binding || m_bindTimer.isActive()) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(10);
        co_await tick;
    }
}

void PortalGlobalShortcuts::useFallback(const QString &reason)
{
    m_mode = Mode::fallback;
    closePortalSession(m_bus, m_session);
    m_session.clear();
    log().info(QStringLiteral("Hotkeys through X11 key grabs, which work while an X11 window has "
                              "the focus (the shortcuts portal: %1); bind ostrel --toggle-window, "
                              "--paste-previous and --paste-sequential in the desktop's keyboard "
                              "settings")
                   .arg(reason));
}

void PortalGlobalShortcuts::takeTriggers(const QVariant &shortcuts)
{
    if (!shortcuts.isValid())
        return;
    QList<PortalShortcut> list;
    if (shortcuts.canConvert<QDBusArgument>())
        list = qdbus_cast<QList<PortalShortcut>>(shortcuts.value<QDBusArgument>());
    else
        list = shortcuts.value<QList<PortalShortcut>>();
    Triggers triggers;
    for (const PortalShortcut &shortcut : list) {
        const QString trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        if (!trigger.isEmpty())
            triggers.insert(shortcut.id, trigger);
    }
    if (triggers == m_triggers)
        return;
    m_triggers = triggers;
    if (m_triggersListener)
        m_triggersListener(m_triggers);
}

bool PortalGlobalShortcuts::isOurSession(const QDBusMessage &message) const
{
    const QVariant handle = message.arguments().value(0);
    return !m_session.isEmpty() && portalSessionHandleOf(handle) == m_session;
}

void PortalGlobalShortcuts::onActivated(const QDBusMessage &message)
{
    if (m_mode != Mode::portal || !isOurSession(message))
        return;
    const QString action = message.arguments().value(1).toString();
    const auto found = m_shortcuts.find(action);
    if (found == m_shortcuts.end() || !found->second.onKeyDown)
        return;
    const auto down = m_down.find(action);
    if (down != m_down.end() && !down->second.hasExpired(lostReleaseMs))
        return;
    m_down[action].start();
    // Queued, so that a handler that changes the registrations does not run inside this loop.
    QTimer::singleShot(0, &m_context, [handler = found->second.onKeyDown] { handler(); });
}

void PortalGlobalShortcuts::onDeactivated(const QDBusMessage &message)
{
    if (isOurSession(message))
        m_down.erase(message.arguments().value(1).toString());
}

void PortalGlobalShortcuts::onShortcutsChanged(const QDBusMessage &message)
{
    if (!isOurSession(message))
        return;
    takeTriggers(message.arguments().value(1));
    detach(reconcileGrabs(), log(), QStringLiteral("Failed to grab the hotkeys: "));
}

}  // namespace ostrel

