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

}  // namespace ostrel
