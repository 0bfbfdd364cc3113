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
// "--help" and "--version": the text is printed and the program ends at once, before it opens
// a display or a file (a packager's or a script's question, answered anywhere).
bool isHelp(const QStringList &arguments);
bool isVersion(const QStringList &arguments);
QString helpText();
QString versionText();  // "Ostrel 1.0.0"

}  // namespace ostrel
