#include "command_line.h"

namespace ostrel {

bool isVerbose(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"));
}

bool isStartAtLogon(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("/startup"))
           || arguments.contains(QStringLiteral("-startup"));
}

bool isInspect(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--inspect"));
}

InstanceRequest instanceRequestOf(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--toggle-window"))
            return InstanceRequest::ToggleWindow;
        if (argument == QLatin1String("--paste-previous"))
            return InstanceRequest::PastePrevious;
        if (argument == QLatin1String("--paste-sequential"))
            return InstanceRequest::PasteSequential;
    }
    return InstanceRequest::Show;
}

bool isHelp(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--help"));
}

bool isVersion(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--version"));
}

QString versionText()
{
    return QStringLiteral("Ostrel " OSTREL_VERSION);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: ostrel [-v | --verbose] [/startup | -startup] [--inspect]\n"
        "       ostrel --toggle-window | --paste-previous | --paste-sequential\n"
        "A private, searchable clipboard history: every copy becomes an entry, kept encrypted\n"
        "on this computer; a window docked at the screen edge shows and searches them.\n"
        "\n"
        "  -v, --verbose        print every log record (the first 64 characters of each copy)\n"
        "  /startup, -startup   started at logon: keep the window hidden until asked for\n"
        "  --inspect            open the store's inspection socket for ostrel-inspect\n"
        "  --toggle-window      ask the running instance to show or hide its window\n"
        "  --paste-previous     ask it to paste the previous entry (as its hotkey does)\n"
        "  --paste-sequential   ask it to paste the entries one after another\n"
        "  --help               print this text and end\n"
        "  --version            print the version and end\n"
        "\n"
        "One instance runs per user: starting it again shows the running one's window.\n"
        "The history and settings are in $XDG_DATA_HOME/Corvane/Ostrel\n"
        "(~/.local/share/Corvane/Ostrel by default).\n");
}

}  // namespace ostrel
