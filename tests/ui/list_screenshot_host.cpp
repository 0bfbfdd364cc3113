// Renders the history list with text, HTML, image and file entries, the current card and the
// sample tips into a PNG, light or dark.
// Usage: list_screenshot_host <out.png> light|dark [entries|tips]
// Runs in a real window (under Xvfb in scripts/screenshots.sh).
#include "ui/controllers/history_list_controller.h"
#include "ui/models/history_list_model.h"
#include "ui/theme/quick_look.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(OstrelPlugin)

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.png> light|dark\n", argv[0]);
        return 2;
    }
    ostrel::applyQuickLook();
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool dark = QByteArray(argv[2]) == "dark";
    const bool tips = argc > 3 && QByteArray(argv[3]) == "tips";

    // A photo-like image and a few files of a scratch folder.
    QTemporaryDir scratch;
    const QString images = scratch.filePath(QStringLiteral("images"));
    QDir().mkpath(images);
    QImage photo(960, 540, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient sky(0, 0, 0, 540);
        sky.setColorAt(0, QColor(0x4a, 0x90, 0xd9));
        sky.setColorAt(1, QColor(0xf5, 0xc2, 0x7a));
        p.fillRect(photo.rect(), sky);
        p.setBrush(QColor(0x2e, 0x5e, 0x3a));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(300, 700), 600, 320);
        p.setBrush(QColor(0xff, 0xe0, 0x80));
        p.drawEllipse(QPoint(720, 140), 60, 60);
    }
    photo.save(QDir(images).filePath(QStringLiteral("1.png")));
    const QString files = scratch.filePath(QStringLiteral("files"));
    QDir().mkpath(files + QStringLiteral("/Holiday photos"));
    photo.scaled(320, 180).save(files + QStringLiteral("/beach.jpg"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(QByteArray(R"(
        import QtQuick
        import Ostrel
        Window {
            id: w
            width: 420; height: 1180; visible: true
            property alias listState: state
            property alias theme: theme
            color: scope.colors.surface
            readonly property AppScope scope: AppScope { theme: Theme { id: theme; mode: MODE } texts: Texts {} appInfo: AppInfo {} }
            HistoryListState { id: state }
            HistoryList {
                anchors.fill: parent
                anchors.topMargin: 8
                listState: state
                scope: w.scope
            }
        })").replace("MODE", dark ? "2" : "1"), QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *state = root->property("listState").value<ostrel::HistoryListController *>();
    ostrel::HistoryListModel &model = *state->model();
    model.setImagesDirectory(images);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto at = [&](int minutes) { return now.addSecs(-60 * minutes); };
    QVariantList files7;
    for (const QString &name : {QStringLiteral("Holiday photos"), QStringLiteral("beach.jpg"),
                                QStringLiteral("report.pdf"), QStringLiteral("notes.backup"),
                                QStringLiteral("movie.mp4"), QStringLiteral("a.txt"),
                                QStringLiteral("b.txt")})
        files7 << QVariantMap{{"path", files + "/" + name},
                              {"isDirectory", name == QLatin1String("Holiday photos")}};
    const QVariantList samples{
        QVariantMap{{"id", -1}, {"text", "Copy text, images, or files in any app (Ctrl+C) and Ostrel will save them to your history. Click an item to copy it back, then paste (Ctrl+V)."}, {"appName", "Tips"}},
        QVariantMap{{"id", -2}, {"text", "Start typing to search your clipboard history. Filter by type (Text, Image, Files) or source app. Add most-used items to Favorites for quick access."}, {"appName", "Tips"}},
        QVariantMap{{"id", -3}, {"text", "Drop files onto this window to copy them. Turn on \"Keep on top\" to keep Ostrel visible while dragging. You can also drag items from Ostrel into other apps."}, {"appName", "Tips"}},
    };
    // Once the event loop runs: animations started before it never advance here.
    QTimer::singleShot(0, &app, [&] {
    if (tips)
        model.setEntries(QVariantList{QVariantMap{{"id", 6}, {"text", "Meeting moved to 3 pm — room 4.12."},
                                                  {"appName", "Mail"}, {"timestamp", at(0)}}} + samples);
    else model.setEntries({
        QVariantMap{{"id", 6}, {"text", "Meeting moved to 3 pm — room 4.12. Bring the quarterly numbers and the draft of the launch plan."},
                    {"appName", "Mail"}, {"timestamp", at(0)}},
        QVariantMap{{"id", 5}, {"text", "Release notes: faster search, smaller images"},
                    {"html", "<b>Release notes</b>: faster search, smaller images"},
                    {"appName", "Browser"}, {"isFavorite", true}, {"timestamp", at(12)}},
        QVariantMap{{"id", 4}, {"imageFile", "1.png"}, {"appName", "Photos"}, {"timestamp", at(95)}},
        QVariantMap{{"id", 3}, {"files", files7}, {"appName", "Files"}, {"timestamp", at(60 * 26)}},
        QVariantMap{{"id", 2}, {"text", "for (const auto &entry : history)\n    show(entry);"},
                    {"appName", ""}, {"timestamp", at(60 * 24 * 9)}},
    });
    model.setCurrentId(6);
    });

    // Past the list's animating period and the image decoding.
    QTimer::singleShot(4500, &app, [&] {
        const QImage shot = window->grabWindow();
        if (qEnvironmentVariableIsSet("OSTREL_HOST_DEBUG"))
        {
            std::printf("rows %d children %d exposed %d visible %d\n", model.rowCount(), int(window->contentItem()->childItems().size()), window->isExposed(), window->isVisible());
            for (QQuickItem *i : window->contentItem()->childItems())
                std::printf("child %s %s %.0fx%.0f\n", i->metaObject()->className(), qPrintable(i->objectName()), i->width(), i->height());
            QList<QQuickItem *> all, todo{window->contentItem()};
            while (!todo.isEmpty()) {
                QQuickItem *x = todo.takeFirst();
                all << x;
                todo << x->childItems();
            }
            for (QQuickItem *i : all)
                if (i->objectName() == QLatin1String("historyList") || i->objectName() == QLatin1String("historyItem"))
                    std::printf("%s %.0f,%.0f %.0fx%.0f reveal %.2f full %.1f\n", qPrintable(i->objectName()), i->x(), i->y(), i->width(), i->height(), i->property("reveal").toDouble(), i->property("fullHeight").toDouble());
        }
        if (!shot.save(out)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            app.exit(1);
            return;
        }
        std::printf("wrote %s\n", qPrintable(out));
        app.exit(0);
    });
    return app.exec();
}
