#include "ui/controllers/settings_controller.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/clear_history.h"
#include "core/history/history_notifier.h"
#include "core/records/hotkey_keys.h"
#include "core/settings/history_encryption_switch.h"
#include "core/settings/settings_notifier.h"
#include "core/state/async.h"
#include "core/state/providers.h"
#include "core/storage/persistence_service.h"
#include "i18n/locale_settings.h"
#include "ui/controllers/item_screen_context.h"
#include "ui/controllers/qml_clear_dialog.h"
#include "ui/controllers/qml_dialog.h"
#include "ui/controllers/qt_key_usage.h"
#include "ui/controllers/root_context.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <chrono>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("Settings"));
}

Hotkey hotkeyFromMap(const QVariantMap &map)
{
    QList<ModifierKey> modifiers;
    for (const QVariant &name : map.value(QStringLiteral("modifiers")).toList())
        if (const std::optional<ModifierKey> m = modifierKeyFromName(name.toString()))
            modifiers << *m;
    return Hotkey::create(map.value(QStringLiteral("usageCode")).toLongLong(), modifiers);
}

QVariantMap hotkeyMap(const Hotkey &hotkey)
{
    QVariantList modifiers;
    for (ModifierKey m : hotkey.modifiers)
        modifiers << modifierKeyName(m);
    return {{QStringLiteral("usageCode"), hotkey.key}, {QStringLiteral("modifiers"), modifiers}};
}

QString modifierCap(ModifierKey modifier)
{
    switch (modifier) {
    case ModifierKey::alt: return QStringLiteral("Alt");
    case ModifierKey::capsLock: return QStringLiteral("Caps Lock");
    case ModifierKey::control: return QStringLiteral("Ctrl");
    case ModifierKey::fn: return QStringLiteral("Fn");
    case ModifierKey::meta: return QStringLiteral("Meta");
    case ModifierKey::shift: return QStringLiteral("Shift");
    }
    return {};
}

QString keyCap(qint64 usageCode)
{
    const QString name = keyboardKeyName(usageCode).value_or(QStringLiteral("?"));
    for (const QString &prefix : {QStringLiteral("Key"), QStringLiteral("Digit")})
        if (name.startsWith(prefix) && name.size() == prefix.size() + 1)
            return name.mid(prefix.size());
    static const QHash<QString, QString> arrows{
        {QStringLiteral("ArrowUp"), QStringLiteral("↑")},
        {QStringLiteral("ArrowDown"), QStringLiteral("↓")},
        {QStringLiteral("ArrowLeft"), QStringLiteral("←")},
        {QStringLiteral("ArrowRight"), QStringLiteral("→")}};
    return arrows.value(name, name);
}

QCoro::Task<void> themeModeChange(SettingsNotifier &settings, ThemeMode mode,
                                  ItemScreenContext context,
                                  std::function<QCoro::Task<void>()> applyWindowTheme)
{
    co_await settings.set<&SettingsState::themeMode>(mode);
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(std::chrono::milliseconds(500));
    co_await wait;
    if (applyWindowTheme && context.isMounted())
        co_await applyWindowTheme();
}

QCoro::Task<void> showNotificationsChange(SettingsNotifier &settings, bool value,
                                          ItemScreenContext context,
                                          SettingsPageServices services)
{
    co_await settings.set<&SettingsState::showNotifications>(value);
    if (value) {
        if (services.checkNotificationPermission && context.isMounted())
            co_await services.checkNotificationPermission();
    } else if (services.cancelNotificationsIfReady) {
        co_await services.cancelNotificationsIfReady();
    }
}

QCoro::Task<void> autostartChange(SettingsNotifier &settings, bool value,
                                  ItemScreenContext context,
                                  std::function<QCoro::Task<bool>(bool)> setAutoStart)
{
    co_await settings.set<&SettingsState::autostart>(value);
    if (!setAutoStart)
        co_return;
    bool written = false;
    try {
        written = co_await setAutoStart(value);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("Failed to edit autostart: ") + errorText(e));
    }
    if (!written && context.isMounted())
        context.showErrorMessage(QStringLiteral("Failed to edit autostart"));
}

QCoro::Task<void> encryptionChange(HistoryEncryptionSwitchServices services, bool value,
                                   ItemScreenContext context)
{
    co_await switchHistoryEncryption(context, std::move(services), value);
}

QCoro::Task<void> clearWithDialog(ClearHistoryServices services, std::optional<qint64> keepId,
                                  ItemScreenContext context, RootScreenContext &root)
{
    QmlClearDialog dialog(root);
    co_await ostrel::clearHistory(context, services, keepId, dialog);
}

}  // namespace

std::optional<qint64> requestedHistoryDepth(const QVariant &text)
{
    if (!text.isValid() || text.isNull())
        return std::nullopt;
    const QString trimmed = text.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 depth = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return std::clamp<qint64>(depth, 10, 10000);
}

SettingsController::SettingsController(Container &container, RootScreenContext &root,
                                       SettingsPageServices services, QObject *parent)
    : QObject(parent), m_container(container), m_root(root), m_services(std::move(services))
{
    SettingsNotifier &settings = m_container.read(settingsProvider);
    connect(&settings, &NotifierBase::stateChanged, this, &SettingsController::reload);
    reload();
}

SettingsController::~SettingsController() = default;

void SettingsController::reload()
{
    m_values = m_container.read(settingsProvider).state().toMap();
    // None reaches QML as null, not as undefined.
    for (QVariant &value : m_values)
        if (!value.isValid())
            value = QVariant::fromValue(nullptr);
    emit changed();
}

QColor SettingsController::systemAccentColor() const
{
    return m_container.read(systemAccentColorProvider).value_or(QColor());
}

QString SettingsController::nativeLanguageName(const QVariant &tag) const
{
    const std::optional<AppLocale> locale = AppLocale::fromTag(tag.toString());
    return locale ? ostrel::nativeLanguageName(*locale) : QString();
}

void SettingsController::setSetting(const QString &name, const QVariant &value)
{
    detach(m_container.read(settingsProvider).setValue(name, value), log(),
           QStringLiteral("Failed to change the setting ") + name + QStringLiteral(": "));
}

void SettingsController::setPrimaryColor(const QVariant &color)
{
    const QColor c = color.value<QColor>();
    const std::optional<QColor> chosen =
        color.isValid() && !color.isNull() && c.isValid() ? std::optional<QColor>(c)
                                                          : std::optional<QColor>();
    detach(m_container.read(settingsProvider).set<&SettingsState::primaryColor>(chosen), log(),
           QStringLiteral("Failed to change the primary color: "));
}

void SettingsController::setThemeMode(int mode, QQuickItem *page)
{
    const ThemeMode themeMode = mode == 1 ? ThemeMode::light : mode == 2 ? ThemeMode::dark
                                                                          : ThemeMode::system;
    detach(themeModeChange(m_container.read(settingsProvider), themeMode,
                           ItemScreenContext(page, m_root), m_services.applyWindowTheme),
           log(), QStringLiteral("Failed to change the theme: "));
}

void SettingsController::setShowNotifications(bool value, QQuickItem *page)
{
    detach(showNotificationsChange(m_container.read(settingsProvider), value,
                                   ItemScreenContext(page, m_root), m_services),
           log(), QStringLiteral("Failed to change the notifications: "));
}

void SettingsController::setAutostart(bool value, QQuickItem *page)
{
    detach(autostartChange(m_container.read(settingsProvider), value,
                           ItemScreenContext(page, m_root), m_services.setAutoStart),
           log(), QStringLiteral("Failed to change autostart: "));
}

void SettingsController::submitHistoryDepth(const QVariant &text)
{
    if (const std::optional<qint64> depth = requestedHistoryDepth(text))
        detach(m_container.read(settingsProvider).set<&SettingsState::historyDepth>(*depth), log(),
               QStringLiteral("Failed to change the history depth: "));
}

void SettingsController::setHistoryEncryption(bool value, QQuickItem *page)
{
    RootScreenContext *root = &m_root;
    HistoryEncryptionSwitchServices services{
        m_container.read(settingsProvider), m_container.read(historyProvider),
        m_container.read(clipboardProvider), *m_container.read(persistenceProvider),
        [root](bool currentlyEncrypted) -> QCoro::Task<std::optional<bool>> {
            QVariantMap properties{{QStringLiteral("enabling"), !currentlyEncrypted}};
            const QVariant answer = co_await openQmlDialog(
                root->root(), QStringLiteral("dialogs/EncryptionConfirmDialog.qml"), properties);
            if (!answer.isValid())
                co_return std::optional<bool>{};
            co_return std::optional<bool>{answer.toBool()};
        }};
    detach(encryptionChange(std::move(services), value, ItemScreenContext(page, m_root)), log(),
           QStringLiteral("Failed to change the history encryption: "));
}

void SettingsController::clearHistory(QQuickItem *page)
{
    const ClearHistoryServices services{m_container.read(historyProvider),
                                        *m_container.read(persistenceProvider),
                                        *m_container.read(clipboardAccessProvider)};
    const std::optional<qint64> keepId = m_container.read(clipboardProvider).state().historyId;
    detach(clearWithDialog(services, keepId, ItemScreenContext(page, m_root), m_root), log(),
           QStringLiteral("Failed to clear the history: "));
}

QVariantMap SettingsController::hotkeyOf(const QString &settingName) const
{
    const SettingsState state = m_container.read(settingsProvider).state();
    if (settingName == u"showHotkeyMain")
        return hotkeyMap(parseHotkey(state.showHotkeyMain, defaultShowHotkey()));
    if (settingName == u"pastePreviousHotkey")
        return hotkeyMap(parseHotkey(state.pastePreviousHotkey, defaultPastePreviousHotkey()));
    if (settingName == u"pasteSequentialHotkey")
        return hotkeyMap(parseHotkey(state.pasteSequentialHotkey, defaultPasteSequentialHotkey()));
    return {};
}

QStringList SettingsController::hotkeyCaps(const QVariantMap &hotkey) const
{
    if (hotkey.isEmpty())
        return {};
    const Hotkey parsed = hotkeyFromMap(hotkey);
    QStringList caps;
    // In the order of the modifier names, as they are stored.
    for (ModifierKey m : {ModifierKey::control, ModifierKey::shift, ModifierKey::alt,
                          ModifierKey::meta, ModifierKey::capsLock, ModifierKey::fn})
        if (parsed.modifiers.contains(m))
            caps << modifierCap(m);
    caps << keyCap(parsed.key);
    return caps;
}

QString SettingsController::hotkeyJson(const QVariantMap &hotkey) const
{
    return hotkeyToJson(hotkeyFromMap(hotkey));
}

QVariantMap SettingsController::hotkeyFromKey(int key, int modifiers, int) const
{
    const std::optional<int> usage = keyboardUsageOfQtKey(key, modifiers & Qt::KeypadModifier);
    if (!usage)
        return {};
    QList<ModifierKey> held;
    if (modifiers & Qt::ControlModifier)
        held << ModifierKey::control;
    if (modifiers & Qt::ShiftModifier)
        held << ModifierKey::shift;
    if (modifiers & Qt::AltModifier)
        held << ModifierKey::alt;
    if (modifiers & Qt::MetaModifier)
        held << ModifierKey::meta;
    return hotkeyMap(Hotkey::create(keyboardUsageCode(*usage), held));
}

void SettingsController::setHotkey(const QString &settingName, const QVariantMap &hotkey)
{
    const Hotkey parsed = hotkeyFromMap(hotkey);
    SettingsNotifier &settings = m_container.read(settingsProvider);
    const QString failure = QStringLiteral("Failed to change the hotkey: ");
    if (settingName == u"showHotkeyMain")
        detach(settings.setShowHotkeyMain(parsed), log(), failure);
    else if (settingName == u"pastePreviousHotkey")
        detach(settings.setPastePreviousHotkey(parsed), log(), failure);
    else if (settingName == u"pasteSequentialHotkey")
        detach(settings.setPasteSequentialHotkey(parsed), log(), failure);
}

void SettingsController::setInactiveHotkeys(const QStringList &settingNames)
{
    if (settingNames == m_inactiveHotkeys)
        return;
    m_inactiveHotkeys = settingNames;
    emit inactiveHotkeysChanged();
}

void SettingsController::setHotkeyTriggers(const QVariantMap &triggers)
{
    if (triggers == m_hotkeyTriggers)
        return;
    m_hotkeyTriggers = triggers;
    emit hotkeyTriggersChanged();
}

QStringList SettingsController::triggerCaps(const QString &trigger) const
{
    QStringList caps;
    QString part;
    for (const QChar c : trigger.trimmed()) {
        // A "+" with nothing before it since the last one is the key itself.
        if (c == u'+' && !part.isEmpty()) {
            caps << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.trimmed().isEmpty())
        caps << part.trimmed();
    return caps;
}

void SettingsController::setEdgeTriggerUnavailable(bool unavailable)
{
    if (unavailable == m_edgeTriggerUnavailable)
        return;
    m_edgeTriggerUnavailable = unavailable;
    emit edgeTriggerUnavailableChanged();
}

void SettingsController::suspendHotkeys()
{
    if (m_services.suspendHotkeys)
        m_services.suspendHotkeys();
}

void SettingsController::resumeHotkeys()
{
    if (m_services.resumeHotkeys)
        m_services.resumeHotkeys();
}

}  // namespace ostrel
