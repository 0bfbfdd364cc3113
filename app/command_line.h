#pragma once

#include "desktop/platform/single_instance.h"

#include <QStringList>

namespace ostrel {

// Whole, case-sensitive arguments, anywhere in the list.
bool isVerbose(const QStringList &arguments);       // "-v" or "--verbose"
bool isStartAtLogon(const QStringList &arguments);  // "/startup" or "-startup"
// "--inspect": the store's inspection socket is on for the run.
bool isInspect(const QStringList &arguments);
// "--toggle-window", "--paste-previous", "--paste-sequential": what a running instance is asked
// for, as the three hotkeys would (the first of them that is given); Show without any.
InstanceRequest instanceRequestOf(const QStringList &arguments);

}  // namespace ostrel
