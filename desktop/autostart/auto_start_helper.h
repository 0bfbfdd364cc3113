#pragma once

#include "core/ports/settings_notifier_effects.h"

#include <QString>

#include <optional>

namespace ostrel {

// Starting the program at logon, through an XDG autostart entry: "<name>.desktop" in the
// autostart folder, whose Exec line starts the executable (its absolute path, quoted) with
// "/startup", which keeps the window hidden. Logs on "AutoStartHelper".
//
// GUI thread only.
class AutoStartHelper : public AutoStartControl {
public:
    // The folder is $XDG_CONFIG_HOME/autostart (default ~/.config/autostart), the name the
    // application's, the path the running executable's.
    AutoStartHelper();
    AutoStartHelper(QString autostartFolder, QString applicationName, QString executablePath);

    // Brings the entry in line: created when on and missing, deleted when off; an entry that
    // exists is never rewritten, whatever it starts. True when in line, false after a failure
    // (logged as "Failed to save auto start in registry").
    bool setAutoStart(bool enabled) override;

    QString entryPath() const;

private:
    QString m_folder;
    QString m_applicationName;
    QString m_executablePath;
};

// The Exec value that starts the executable with "/startup": the path as one quoted argument,
// escaped for the quoting and then for the string value, as the Desktop Entry rules ask. None
// for a path that an Exec line cannot hold (a relative one, control characters).
std::optional<QString> autostartExecLine(const QString &executablePath);

}  // namespace ostrel
