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

// The stored texts written at the first start, as they stand (the last lists "control"
// before "alt", unlike hotkeyToJson).
inline const QString defaultShowHotkeyJson =
    QStringLiteral(R"({"usageCode":458758,"modifiers":["control","shift"]})");
inline const QString defaultPastePreviousHotkeyJson =
    QStringLiteral(R"({"usageCode":458777,"modifiers":["control","shift"]})");
inline const QString defaultPasteSequentialHotkeyJson =
    QStringLiteral(R"({"usageCode":458777,"modifiers":["control","alt"]})");

// The same defaults as records, each with a fresh identifier: Ctrl+Shift+C, Ctrl+Shift+V,
// Ctrl+Alt+V.
Hotkey defaultShowHotkey();
Hotkey defaultPastePreviousHotkey();
Hotkey defaultPasteSequentialHotkey();

}  // namespace ostrel
