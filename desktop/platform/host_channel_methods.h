#pragma once

#include "desktop/platform/linux/edge_monitor.h"

#include <QString>
#include <QVariantMap>

class QWindow;

namespace ostrel::host_methods {

// What every platform's host channel does alike: reading a method's arguments (a wrong one
// fails with HostChannelError, naming the method and the argument), and the methods that only
// need Qt.

[[noreturn]] void failArgument(const QString &method, const char *name, const char *expected);
// A finite number.
double realArgument(const QString &method, const QVariantMap &arguments, const char *name);
// An integer that the caller may leave out; minimum is the least value that makes sense.
int intArgument(const QString &method, const QVariantMap &arguments, const char *name,
                int fallback, int minimum);
bool boolArgument(const QString &method, const QVariantMap &arguments, const char *name);
QString textArgument(const QString &method, const QVariantMap &arguments, const char *name);

// The window the window methods act on: `chosen` when there is one, else the application's only
// top-level window (a Qt Quick one if there are several kinds).
QWindow *programWindow(QWindow *chosen);

// "copyImage": the image file at "imagePath" onto the clipboard.
void copyImage(const QVariantMap &arguments);

// "startEdgeMonitor": starts the monitor with the call's settings; false (and stopped) when
// there is no screen to watch.
bool startEdgeMonitor(EdgeMonitor &monitor, const QVariantMap &arguments);

}  // namespace ostrel::host_methods
