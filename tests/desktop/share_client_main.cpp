// The program's share sheet on the session bus, for the test against a real desktop portal.
// Usage: ostrel_share_client text <body> | files <path>...
// Prints "available" or "unavailable", then "shared" or "failed: <text>"; exits 0 when shared.

#include "desktop/platform/share_sheet.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

QCoro::Task<void> run(ostrel::ShareSheet &sheet, QStringList arguments, int &exitCode)
{
    try {
        if (arguments.value(0) == u"text")
            co_await sheet.shareText(arguments.value(1), {});
        else
            co_await sheet.shareFiles(arguments.mid(1), {});
        say(QStringLiteral("shared"));
        exitCode = 0;
    } catch (const std::exception &e) {
        say(QStringLiteral("failed: ") + QString::fromUtf8(e.what()));
    }
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const std::unique_ptr<ostrel::ShareSheet> sheet = ostrel::createShareSheet();
    say(sheet->isAvailable() ? QStringLiteral("available") : QStringLiteral("unavailable"));
    int exitCode = 1;
    QTimer::singleShot(0, &app, [&] { run(*sheet, QCoreApplication::arguments().mid(1), exitCode); });
    app.exec();
    return exitCode;
}
