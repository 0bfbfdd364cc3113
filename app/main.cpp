#include "app/command_line.h"
#include "app/composition_root.h"
#include "core/support/heap_release.h"
#include "desktop/platform/process_privacy.h"
#include "ui/theme/quick_look.h"

#include <QApplication>
#include <QFont>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QTimer>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

Q_IMPORT_QML_PLUGIN(OstrelPlugin)

namespace {

// What a second start prints: what it asked the running instance for.
const char *secondStartLine(ostrel::InstanceRequest request)
{
    switch (request) {
    case ostrel::InstanceRequest::ToggleWindow:
        return "Ostrel is already running; it was asked to show or hide its window.";
    case ostrel::InstanceRequest::PastePrevious:
        return "Ostrel is already running; it was asked to paste the previous entry.";
    case ostrel::InstanceRequest::PasteSequential:
        return "Ostrel is already running; it was asked to paste the next entry in turn.";
    case ostrel::InstanceRequest::Show:
        break;
    }
    return "Ostrel is already running; its window was asked to show.";
}

QCoro::Task<void> startApp(QStringList arguments, ostrel::CompositionRoot &root)
{
    try {
        const ostrel::InstanceRequest request = ostrel::instanceRequestOf(arguments);
        co_await root.initApp(std::move(arguments));
        if (root.isSecondInstance()) {
            std::printf("%s\n", secondStartLine(request));
            std::fflush(stdout);
            QCoreApplication::exit(0);
            co_return;
        }
        root.runRootApp();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Ostrel could not start: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

// In a build with the address sanitizer: its leak check, run now rather than at the process's
// end. The application object still holds the display, so the GL driver that drew the window is
// still loaded; at the end it has been unloaded, and what it keeps until then (reachable from
// its own data) would be reported as leaked from a module nobody can name. Later checks are
// skipped. Nothing in other builds.
void checkLeaksWhileDriversAreLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

}  // namespace

int main(int argc, char *argv[])
{
    // A question about the program is answered without a display, a file or a thread.
    QStringList early;
    for (int i = 1; i < argc; ++i)
        early.append(QString::fromLocal8Bit(argv[i]));
    if (ostrel::isHelp(early) || ostrel::isVersion(early)) {
        const QString text = ostrel::isHelp(early) ? ostrel::helpText()
                                                   : ostrel::versionText() + QLatin1Char('\n');
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Before any file or thread exists: files private to the user, no core dumps.
    ostrel::makeProcessPrivate();
    ostrel::configureHeap();
    // A session bus that goes away under the program (the session ends) leaves Qt's bus calls
    // of the end of the run on a dead connection, which the bus library answers by aborting
    // the process unless told to warn: the run must still end in order and save its copies.
    if (!qEnvironmentVariableIsSet("DBUS_FATAL_WARNINGS"))
        qputenv("DBUS_FATAL_WARNINGS", "0");
    ostrel::registerPlatformPlugins();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("Ostrel"));
    // The installed desktop entry's id: the toasts name it (the server shows the entry's name
    // and icon), as do Wayland compositors for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(OSTREL_APP_ID));
    // Closing the window only hides it; the program ends through the tray menu.
    QApplication::setQuitOnLastWindowClosed(false);
    ostrel::applyQuickLook();
    ostrel::chooseQuickRenderer();
    // An alpha channel, so that the window can turn translucent under a compositing manager
    // (the window backdrop); without one the window paints itself opaque all the same.
    QQuickWindow::setDefaultAlphaBuffer(true);
    QApplication::setFont(QFont(QStringLiteral("Roboto")));

    int exitCode = 0;
    {
        // Built after the application object and destroyed before it.
        ostrel::CompositionRoot root;
        const QStringList arguments = QApplication::arguments().mid(1);
        // Started from the event loop, so that a failed start-up can end it with an exit code.
        QTimer::singleShot(0, &app, [&] { startApp(arguments, root); });
        exitCode = QApplication::exec();
    }
    checkLeaksWhileDriversAreLoaded();
    return exitCode;
}
