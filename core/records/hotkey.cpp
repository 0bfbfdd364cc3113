#include "hotkey.h"

#include "core/records/hotkey_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace ostrel {

namespace {

constexpr ModifierKey allModifiers[] = {ModifierKey::alt,  ModifierKey::capsLock,
                                        ModifierKey::control, ModifierKey::fn,
                                        ModifierKey::meta, ModifierKey::shift};

unsigned modifierSet(const QList<ModifierKey> &modifiers)
{
    unsigned set = 0;
    for (ModifierKey modifier : modifiers)
        set |= 1u << unsigned(modifier);
    return set;
}

}  // namespace

Hotkey Hotkey::create(qint64 key, QList<ModifierKey> modifiers)
{
    return Hotkey{QUuid::createUuid().toString(QUuid::WithoutBraces), key, std::move(modifiers),
                  HotkeyScope::system};
}

QString modifierKeyName(ModifierKey modifier)
{
    switch (modifier) {
    case ModifierKey::alt: return QStringLiteral("alt");
    case ModifierKey::capsLock: return QStringLiteral("capsLock");
    case ModifierKey::control: return QStringLiteral("control");
    case ModifierKey::fn: return QStringLiteral("fn");
    case ModifierKey::meta: return QStringLiteral("meta");
    case ModifierKey::shift: break;
    }
    return QStringLiteral("shift");
}

std::optional<ModifierKey> modifierKeyFromName(const QString &name)
{
    for (ModifierKey modifier : allModifiers)
        if (modifierKeyName(modifier) == name)
            return modifier;
    return std::nullopt;
}

QString hotkeyText(const Hotkey &hotkey)
{
    static const std::pair<ModifierKey, const char *> shown[] = {
        {ModifierKey::control, "Ctrl"}, {ModifierKey::alt, "Alt"},
        {ModifierKey::shift, "Shift"},  {ModifierKey::meta, "Meta"},
        {ModifierKey::capsLock, "CapsLock"}, {ModifierKey::fn, "Fn"}};
    QStringList parts;
    for (const auto &[modifier, text] : shown)
        if (hotkey.modifiers.contains(modifier))
            parts << QLatin1String(text);
    QString key = keyboardKeyName(hotkey.key).value_or(QString::number(hotkey.key));
    for (const QLatin1String prefix : {QLatin1String("Key"), QLatin1String("Digit")})
        if (key.startsWith(prefix) && key.size() == prefix.size() + 1)
            key = key.mid(prefix.size());
    parts << key;
    return parts.join(u'+');
}

bool sameHotkey(const Hotkey &a, const Hotkey &b)
{
    return a.key == b.key && modifierSet(a.modifiers) == modifierSet(b.modifiers);
}

Hotkey parseHotkey(const QString &text, const Hotkey &fallback)
{
    if (text.isEmpty())
        return fallback;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return fallback;
    const QJsonObject object = document.object();
    const QJsonValue usage = object.value(QLatin1String("usageCode"));
    // toInteger answers the default for a number with a fraction; no usage code is negative.
    const qint64 usageCode = usage.isDouble() ? usage.toInteger(-1) : -1;
    if (!keyboardKeyName(usageCode))
        return fallback;
    QList<ModifierKey> modifiers;
    const QJsonValue names = object.value(QLatin1String("modifiers"));
    if (names.isArray()) {
        for (const QJsonValue &name : names.toArray())
            if (const auto modifier = modifierKeyFromName(name.toString()))
                modifiers.append(*modifier);
    }
    return Hotkey::create(usageCode, std::move(modifiers));
}

QString hotkeyToJson(const Hotkey &hotkey)
{
    // Written by hand: QJsonObject would order the members by name.
    QStringList names;
    for (ModifierKey modifier : hotkey.modifiers)
        names.append(modifierKeyName(modifier));
    std::sort(names.begin(), names.end());
    QString json = QStringLiteral("{\"usageCode\":") + QString::number(hotkey.key)
                   + QStringLiteral(",\"modifiers\":[");
    for (qsizetype i = 0; i < names.size(); ++i)
        json += (i ? QStringLiteral(",\"") : QStringLiteral("\"")) + names[i] + QLatin1Char('"');
    return json + QStringLiteral("]}");
}

Hotkey withSystemScope(const Hotkey &hotkey)
{
    Hotkey copy = hotkey;
    copy.scope = HotkeyScope::system;
    return copy;
}

const HotkeyDefaults &windowsHotkeyDefaults()
{
    static const HotkeyDefaults defaults{
        QStringLiteral(R"({"usageCode":458758,"modifiers":["control","shift"]})"),
        QStringLiteral(R"({"usageCode":458777,"modifiers":["control","shift"]})"),
        QStringLiteral(R"({"usageCode":458777,"modifiers":["control","alt"]})")};
    return defaults;
}

const HotkeyDefaults &linuxHotkeyDefaults()
{
    static const HotkeyDefaults defaults{
        QStringLiteral(R"({"usageCode":458758,"modifiers":["alt","control"]})"),
        QStringLiteral(R"({"usageCode":458777,"modifiers":["alt","control","shift"]})"),
        QStringLiteral(R"({"usageCode":458777,"modifiers":["alt","control"]})")};
    return defaults;
}

// The defaults parse by construction; the fallback only gives the record a type.
Hotkey defaultShowHotkey()
{
    return parseHotkey(defaultShowHotkeyJson(), Hotkey{});
}

Hotkey defaultPastePreviousHotkey()
{
    return parseHotkey(defaultPastePreviousHotkeyJson(), Hotkey{});
}

Hotkey defaultPasteSequentialHotkey()
{
    return parseHotkey(defaultPasteSequentialHotkeyJson(), Hotkey{});
}

}  // namespace ostrel
