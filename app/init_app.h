#pragma once

#include "core/state/container.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

namespace ostrel {

// False when the command line marks a start at logon; written once by initApp.
extern bool showWindowAtStart;

// Registers the native side of each platform facility, each in its own guard; a failure is
// printed with the facility's name and the next one is registered. Runs before the
// application object exists.
void registerPlatformPlugins();

// The start-up sequence: every step awaited before the next. Fails when a step that is not
// guarded fails; the program cannot run then.
QCoro::Task<std::unique_ptr<Container>> initApp(QStringList arguments);

// Runs the root of the application inside the container. Until the window exists, the running
// application stands for the mounted root context: it listens to the clipboard itself.
void runRootApp(Container &container);

// A notice of the system's sleep facility: "woke_up" re-reads the clipboard (not awaited);
// "terminate_app" ends the program's window; anything else is ignored.
QCoro::Task<void> onSleepEvent(QString text, Container &container);

}  // namespace ostrel
