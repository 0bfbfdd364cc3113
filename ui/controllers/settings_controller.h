#pragma once

#include "ui/controllers/settings_page_services.h"

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class Container;
class RootScreenContext;

// The history depth a text of the depth dialog asks for: none for no text, an empty one or one
// that is no decimal integer of 64 bits; else the number clamped to 10..10000.
std::optional<qint64> requestedHistoryDepth(const QVariant &text);

// The settings screen's way into the program: the current settings (from the settings table,
// by field name) and every action of the screen. Actions that report to the screen take the
// page item, which counts as shown while it is visible in a window. The container, the root
// and the services must outlive it. GUI thread only.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program or a test harness")
    // Field name -> value in the map form of the settings (colour as its ARGB number, locale
    // as its tag, null for none).
    Q_PROPERTY(QVariant values READ values NOTIFY changed)
    // Invalid when the system has none.
    Q_PROPERTY(QColor systemAccentColor READ systemAccentColor CONSTANT)
    Q_PROPERTY(QString contactUrl READ contactUrl CONSTANT)
    Q_PROPERTY(QString productUrl READ productUrl CONSTANT)
    Q_PROPERTY(QString encryptionHelpUrl READ encryptionHelpUrl CONSTANT)
    // The names of the hotkey settings whose hotkey is not in force, since the system refused it
    // (another program holds the combination).
    Q_PROPERTY(QStringList inactiveHotkeys READ inactiveHotkeys NOTIFY inactiveHotkeysChanged)
    // Hotkey setting name -> the trigger the desktop has in force for it, as the desktop words
    // it ("Ctrl+Alt+C"), where the desktop binds our shortcuts itself; empty elsewhere.
    Q_PROPERTY(QVariantMap hotkeyTriggers READ hotkeyTriggers NOTIFY hotkeyTriggersChanged)
    // The session cannot follow the pointer to the screen edge (a Wayland session): the edge
    // trigger is off whatever its setting says.
    Q_PROPERTY(bool edgeTriggerUnavailable READ edgeTriggerUnavailable NOTIFY
                   edgeTriggerUnavailableChanged)

public:
    SettingsController(Container &container, RootScreenContext &root,
                       SettingsPageServices services, QObject *parent = nullptr);
    ~SettingsController() override;

    QVariant values() const { return m_values; }
    QColor systemAccentColor() const;
    QString contactUrl() const { return QStringLiteral("https://corvane.example/contact"); }
    QString productUrl() const { return QStringLiteral("https://corvane.example/ostrel"); }
    QString encryptionHelpUrl() const
    {
        return QStringLiteral("https://corvane.example/ostrel/encryption");
    }

    // The language's own name of a locale tag ("Deutsch"); empty for none.
    Q_INVOKABLE QString nativeLanguageName(const QVariant &tag) const;

    // Any setting by field name, through its setter.
    Q_INVOKABLE void setSetting(const QString &name, const QVariant &value);
    // A colour, or null for none (follow the system accent colour).
    Q_INVOKABLE void setPrimaryColor(const QVariant &color);
    // The theme mode (0 system, 1 light, 2 dark); 500 ms later the window backdrop follows,
    // when the page is still shown.
    Q_INVOKABLE void setThemeMode(int mode, QQuickItem *page);
    Q_INVOKABLE void setShowNotifications(bool value, QQuickItem *page);
    // The setting keeps the new value even when the start-at-logon entry cannot be written;
    // "Failed to edit autostart" then shows.
    Q_INVOKABLE void setAutostart(bool value, QQuickItem *page);
    // The depth dialog's answer (see requestedHistoryDepth).
    Q_INVOKABLE void submitHistoryDepth(const QVariant &text);
    Q_INVOKABLE void setHistoryEncryption(bool value, QQuickItem *page);
    // The clear operation with its dialog.
    Q_INVOKABLE void clearHistory(QQuickItem *page);

    // Hotkeys as the screen handles them: {usageCode, modifiers: [names]} maps.
    // The hotkey of a stored text, or the default of the setting when it does not parse.
    Q_INVOKABLE QVariantMap hotkeyOf(const QString &settingName) const;
    // The key caps of a hotkey: the modifiers, then the key ("Ctrl", "Shift", "C").
    Q_INVOKABLE QStringList hotkeyCaps(const QVariantMap &hotkey) const;
    // The stored JSON form.
    Q_INVOKABLE QString hotkeyJson(const QVariantMap &hotkey) const;
    // A key press as a hotkey: its Qt key and modifiers, the native scan code and virtual key;
    // an empty map for a lone modifier or a key with no keyboard usage.
    Q_INVOKABLE QVariantMap hotkeyFromKey(int key, int modifiers, int nativeScanCode = 0) const;
    Q_INVOKABLE void setHotkey(const QString &settingName, const QVariantMap &hotkey);
    Q_INVOKABLE void suspendHotkeys();
    Q_INVOKABLE void resumeHotkeys();

    QStringList inactiveHotkeys() const { return m_inactiveHotkeys; }
    // Told by the hotkeys after each registration that changed which ones are refused.
    void setInactiveHotkeys(const QStringList &settingNames);
    QVariantMap hotkeyTriggers() const { return m_hotkeyTriggers; }
    // Told by the hotkeys whenever the desktop reports the triggers it has in force.
    void setHotkeyTriggers(const QVariantMap &triggers);
    // The key caps of a trigger as the desktop words it: its parts between the "+" signs
    // ("Ctrl+Alt++" gives Ctrl, Alt, +); none for an empty text.
    Q_INVOKABLE QStringList triggerCaps(const QString &trigger) const;
    bool edgeTriggerUnavailable() const { return m_edgeTriggerUnavailable; }
    void setEdgeTriggerUnavailable(bool unavailable);

signals:
    void changed();
    void inactiveHotkeysChanged();
    void hotkeyTriggersChanged();
    void edgeTriggerUnavailableChanged();

private:
    void reload();

    Container &m_container;
    RootScreenContext &m_root;
    SettingsPageServices m_services;
    QVariantMap m_values;
    QStringList m_inactiveHotkeys;
    QVariantMap m_hotkeyTriggers;
    bool m_edgeTriggerUnavailable = false;
};

}  // namespace ostrel
