#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace ostrel {

// What the windowing system tells of the program in front, the keys a desktop entry is
// matched by.
struct FrontAppFacts {
    QString applicationId;  // _GTK_APPLICATION_ID of an X11 window, a Wayland window's app id
    QString wmInstance;        // WM_CLASS, both parts
    QString wmClass;
    QString executable;        // file name of the window's process's executable, if known

    // The name shown when no desktop entry matches: the executable, else the WM_CLASS class.
    QString processName() const;
    friend bool operator==(const FrontAppFacts &, const FrontAppFacts &) = default;
};

// What a Wayland program tells of itself: its app id alone. By convention that is its desktop
// entry's id; where it is not, it is what X11 programs have in WM_CLASS (the entry's
// StartupWMClass, the toolkit's program name), so it stands for both. Without an entry the
// app id is the name shown.
FrontAppFacts waylandAppFacts(const QString &appId);

// One application entry (a .desktop file) as far as naming goes.
struct DesktopEntry {
    QString id;                      // the file name without ".desktop"
    QString name;                    // Name
    QHash<QString, QString> names;   // Name[locale] by locale ("de", "pt_BR", "sr@latin")
    QString startupWmClass;
    QString execName;                // file name of Exec's program
    QString tryExecName;             // file name of TryExec
};

// Reads the application entries of the data folders, the first folder winning for an id
// (XDG_DATA_HOME first, then XDG_DATA_DIRS). Hidden entries and those of another type are
// left out. Any thread.
QList<DesktopEntry> readDesktopEntries(const QStringList &dataFolders);
// $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or /usr/local/share:/usr/share).
QStringList desktopDataFolders();

// The entry for the program, in this order: its GTK application id against the entry's id;
// WM_CLASS (class, then instance) against StartupWMClass, then against the entry's id (also
// the last part of a reverse-domain id), case aside; the executable against Exec and TryExec.
const DesktopEntry *matchDesktopEntry(const QList<DesktopEntry> &entries, const FrontAppFacts &app);

// The entry's name in the language of the tag ("de", "pt", "zh-Hans"), by the desktop entry
// rules (language with country first, then the language alone); Name without one.
QString localizedName(const DesktopEntry &entry, const QString &languageTag);

// The names that people know for the programs in front: desktop entries read once, off the
// GUI thread, at the first lookup; each program's answer kept per language. GUI thread only.
class DesktopEntryNames {
public:
    explicit DesktopEntryNames(QStringList dataFolders = desktopDataFolders());

    // The entry's name, or the process name when no entry matches.
    QCoro::Task<QString> nameOf(FrontAppFacts app, QString languageTag);

private:
    QStringList m_folders;
    std::optional<QFuture<QList<DesktopEntry>>> m_reading;
    std::shared_ptr<const QList<DesktopEntry>> m_entries;
    QHash<QString, QString> m_cache;  // program and language -> name
};

}  // namespace ostrel
