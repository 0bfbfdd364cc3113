#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ostrel {

// In this order; stored by name.
enum class ModifierKey { alt, capsLock, control, fn, meta, shift };

// Where a hotkey works. The program's hotkeys are always system-wide; a recorded hotkey is
// made so with withSystemScope before it is stored.
enum class HotkeyScope { system, inApp };

// One global hotkey: a key by its USB HID usage code (usage page * 65536 + usage id; page 7
// for keyboard keys) and its modifiers.
struct Hotkey {
    QString identifier;  // handed to the hotkey facility with the hotkey
    qint64 key = 0;
    QList<ModifierKey> modifiers;
    HotkeyScope scope = HotkeyScope::system;

    // A system-wide hotkey with a fresh random identifier.
    static Hotkey create(qint64 key, QList<ModifierKey> modifiers);

    friend bool operator==(const Hotkey &, const Hotkey &) = default;
};

// "alt", "capsLock", "control", "fn", "meta", "shift".
QString modifierKeyName(ModifierKey modifier);
std::optional<ModifierKey> modifierKeyFromName(const QString &name);

// The same usage code and the same set of modifiers (order and repetitions do not count);
// identifier and scope are not compared.
bool sameHotkey(const Hotkey &a, const Hotkey &b);

// A new hotkey (fresh identifier, system-wide) from its stored JSON text; the fallback when
// the text is empty, not a JSON object, or its "usageCode" names no keyboard key. Elements
// of "modifiers" that name no modifier are skipped.
Hotkey parseHotkey(const QString &text, const Hotkey &fallback);

// {"usageCode":458758,"modifiers":["control","shift"]}: no blanks, usageCode first, the
// modifier names in ascending order.
QString hotkeyToJson(const Hotkey &hotkey);

// The hotkey as a person reads it: the modifiers that are held (Ctrl, Alt, Shift, Meta, Caps
// Lock, Fn, in that order, each once), then the key ("Ctrl+Shift+V", "Alt+F5"). A usage code
// that names no keyboard key shows as its number.
QString hotkeyText(const Hotkey &hotkey);

// A copy with the same identifier, key and modifiers, system-wide.
Hotkey withSystemScope(const Hotkey &hotkey);

// The three hotkeys that the first start writes, as stored texts.
struct HotkeyDefaults {
    QString showMainJson;
    QString pastePreviousJson;
    QString pasteSequentialJson;
};

// Ctrl+Shift+C, Ctrl+Shift+V, Ctrl+Alt+V, as they stand (the last lists "control" before
// "alt", unlike hotkeyToJson).
const HotkeyDefaults &windowsHotkeyDefaults();

// Ctrl+Alt+C, Ctrl+Alt+Shift+V, Ctrl+Alt+V. Nearly every Linux terminal copies and pastes
// with Ctrl+Shift+C and Ctrl+Shift+V, so the Windows pair would take those keys from it;
// none of these is a default of the common terminals or of the GNOME, Plasma, Xfce, Cinnamon
// or MATE desktops.
const HotkeyDefaults &linuxHotkeyDefaults();

// The defaults of the platform the program is built for. One implementation per platform,
// chosen by CMake.
const HotkeyDefaults &platformHotkeyDefaults();

// The platform's defaults one by one.
inline QString defaultShowHotkeyJson() { return platformHotkeyDefaults().showMainJson; }
inline QString defaultPastePreviousHotkeyJson()
{
    return platformHotkeyDefaults().pastePreviousJson;
}
inline QString defaultPasteSequentialHotkeyJson()
{
    return platformHotkeyDefaults().pasteSequentialJson;
}

// The same defaults as records, each with a fresh identifier: what a hotkey whose stored text
// does not parse falls back to.
Hotkey defaultShowHotkey();
Hotkey defaultPastePreviousHotkey();
Hotkey defaultPasteSequentialHotkey();

}  // namespace ostrel
