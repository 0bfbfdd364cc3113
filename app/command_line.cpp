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

}  // namespace ostrel
