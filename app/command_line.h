#pragma once

#include <QStringList>

namespace ostrel {

// Whole, case-sensitive arguments, anywhere in the list.
bool isVerbose(const QStringList &arguments);       // "-v" or "--verbose"
bool isStartAtLogon(const QStringList &arguments);  // "/startup" or "-startup"

}  // namespace ostrel
