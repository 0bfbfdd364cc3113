// A second application for the desktop tests: one window with a text field. It reports on
// standard output "window <id>" once its window is mapped and "text <percent-encoded text>"
// whenever the field changes; the line "clear" on standard input empties the field.

#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace {

void report(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // WM_CLASS carries this class name; the tests look for it when _NET_WM_PID is gone.
    QApplication::setApplicationName(QStringLiteral("OstrelPeer"));

    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Ostrel peer window"));
    field.resize(320, 40);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString &text) {
        report("text " + QUrl::toPercentEncoding(text));
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        if (QByteArray(buffer, count).contains("clear")) {
            field.clear();
            report("cleared");
        }
    });

    field.show();
    QTimer::singleShot(0, &field, [&] { report("window " + QByteArray::number(field.winId())); });
    return app.exec();
}
