// Another program's window for the drag-and-drop tests. A press on it starts a drag that offers
// the paths given on the command line as text/uri-list, as a file manager does; it takes drops
// too, as a text editor would. It reports "window <id>" once mapped, "drag <action>" when its
// drag ends and, for a drop, "drop urls <encoded URLs, blank-separated>" and
// "drop text <percent-encoded text>" for what the drop offers.

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void report(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls)) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        const QMimeData *data = event->mimeData();
        QByteArrayList urls;
        for (const QUrl &url : data->urls())
            urls << url.toEncoded();
        if (data->hasUrls())
            report("drop urls " + urls.join(' '));
        if (data->hasText())
            report("drop text " + QUrl::toPercentEncoding(data->text()));
        event->acceptProposedAction();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        report("drag " + QByteArray::number(int(action)));
    }

private:
    QList<QUrl> m_urls;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString &path : QApplication::arguments().mid(1))
        urls << QUrl::fromLocalFile(path);
    DragSource window(urls);
    window.setWindowTitle(QStringLiteral("Ostrel drag source"));
    window.setGeometry(40, 40, 200, 200);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        report("window " + QByteArray::number(qulonglong(window.winId())));
    });
    return app.exec();
}
