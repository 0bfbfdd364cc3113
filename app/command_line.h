#pragma once

#include <QStringList>

namespace ostrel {

// Whole, case-sensitive arguments, anywhere in the list.
bool isVerbose(const QStringList &arguments);       // "-v" or "--verbose"
bool isStartAtLogon(const QStringList &arguments);  // "/startup" or "-startup"
// "--inspect": the store's inspection socket is on for the run.
bool isInspect(const QStringList &arguments);

}  // namespace ostrel
