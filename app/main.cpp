#include "app/init_app.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

QCoro::Task<void> startApp(QStringList arguments, std::unique_ptr<ostrel::Container> *container)
{
    try {
        *container = co_await ostrel::initApp(std::move(arguments));
        ostrel::runRootApp(**container);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Ostrel could not start: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    ostrel::registerPlatformPlugins();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("Ostrel"));
    // Closing the window only hides it; the program ends through the tray menu.
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<ostrel::Container> container;
    const QStringList arguments = QApplication::arguments().mid(1);
    // Started from the event loop, so that a failed start-up can end it with an exit code.
    QTimer::singleShot(0, &app, [&] { startApp(arguments, &container); });
    const int code = QApplication::exec();
    container.reset();
    return code;
}
