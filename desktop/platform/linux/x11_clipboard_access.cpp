#include "x11_clipboard_access.h"

#include "core/clipboard/qt_clipboard_access.h"

#include <QClipboard>
#include <QMimeData>

namespace ostrel {

namespace {

// STRING is Latin-1 by definition; the other text targets are taken as UTF-8.
QByteArray utf8Text(const QByteArray &target, const QByteArray &bytes)
{
    if (target == "STRING")
        return QString::fromLatin1(bytes).toUtf8();
    return bytes;
}

}  // namespace

std::shared_ptr<const QMimeData> X11ClipboardAccess::mimeDataOf(const SelectionSnapshot &snapshot)
{
    auto data = std::make_shared<QMimeData>();
    for (const auto &[target, bytes] : snapshot.data) {
        if (target == "text/uri-list" || target == "text/html" || target.startsWith("image/")
            || target == passwordManagerHintFormat)
            data->setData(QString::fromLatin1(target), bytes);
        else
            data->setData(QStringLiteral("text/plain"), utf8Text(target, bytes));
    }
    return data;
}

X11ClipboardAccess::X11ClipboardAccess(QClipboard *clipboard, X11SelectionReader::Options options,
                                       QObject *parent,
                                       std::optional<WaylandSelectionReader::Options> wayland)
    : ClipboardAccess(parent),
      m_writer(std::make_unique<QtClipboardAccess>(clipboard)),
      m_clipboard(clipboard)
{
    // Every text field of the interface answers QClipboard's change signal by asking the new
    // owner for its formats, on the GUI thread, for up to the toolkit's 5 s: an owner that is
    // slow to answer froze the window, the hotkeys and the capture. This reader announces the
    // changes instead; the toolkit's clipboard only serves our own writes and a user's paste.
    m_signalsWereBlocked = clipboard->blockSignals(true);
    if (wayland)
        m_wayland = WaylandSelectionReader::create(std::move(*wayland), [this](SelectionSnapshot snapshot) {
            QMetaObject::invokeMethod(
                this, [this, s = std::move(snapshot)]() mutable { acceptWayland(std::move(s)); },
                Qt::QueuedConnection);
        });
    // The reader's thread hands each read over to the GUI thread; a read that arrives after
    // this object is gone is dropped with the posted call.
    m_reader = std::make_unique<X11SelectionReader>(
        std::move(options), [this](SelectionSnapshot snapshot) {
            QMetaObject::invokeMethod(
                this, [this, s = std::move(snapshot)]() mutable { accept(std::move(s)); },
                Qt::QueuedConnection);
        });
}

X11ClipboardAccess::~X11ClipboardAccess()
{
    m_reader.reset();  // no read is handed over once the thread has stopped
    m_wayland.reset();
    if (m_clipboard)
        m_clipboard->blockSignals(m_signalsWereBlocked);
}

void X11ClipboardAccess::accept(SelectionSnapshot snapshot)
{
    m_refused.reset();  // a newer read: what Wayland says of the one before no longer counts
    if (snapshot.error && m_wayland) {
        m_refused = std::move(snapshot);
        m_wayland->read(m_refused->generation);
        return;
    }
    acceptRead(std::move(snapshot));
}

void X11ClipboardAccess::acceptRead(SelectionSnapshot snapshot)
{
    if (snapshot.reread && snapshot.error)
        return;  // the same owner failed again: the capture has already seen it fail
    m_hasRead = true;
    m_error = snapshot.error;
    if (!m_error) {
        m_data = mimeDataOf(snapshot);
        m_rereadAsked = false;
    } else if (!snapshot.reread) {
        m_rereadAsked = false;  // a new owner's failure may ask for its own second read
    }
    emit changed();
}

void X11ClipboardAccess::acceptWayland(SelectionSnapshot snapshot)
{
    if (!m_refused || m_refused->generation != snapshot.generation)
        return;  // the owner has changed since
    SelectionSnapshot refused = *std::exchange(m_refused, std::nullopt);
    // Neither way gave it: the X11 read's failure stands, as without Wayland.
    if (snapshot.error) {
        acceptRead(std::move(refused));
        return;
    }
    snapshot.reread = refused.reread;
    acceptRead(std::move(snapshot));
}

std::unique_ptr<ClipboardReader> X11ClipboardAccess::reader()
{
    // Before the first read has finished the clipboard counts as empty; that read announces
    // itself through changed() and is captured then.
    if (!m_hasRead)
        return mimeDataReader(std::make_shared<QMimeData>());
    if (m_error) {
        if (!m_rereadAsked) {
            m_rereadAsked = true;
            m_reader->readAgain();
        }
        throw ClipboardError(m_error->toStdString());
    }
    return mimeDataReader(m_data);
}

void X11ClipboardAccess::write(const QList<ClipboardWriteItem> &items)
{
    m_writer->write(items);
    if (!m_wayland || !m_clipboard)
        return;
    // The same content for Wayland programs, in the mime types they ask for (UTF-8 text under
    // its usual names); XWayland would hand the X11 copy only to an X11 window in front.
    const QMimeData *written = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!written)
        return;
    WaylandSelectionReader::Content content;
    for (const QString &format : written->formats()) {
        const QByteArray bytes = written->data(format);
        if (format == u"text/plain") {
            for (const char *type : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT"})
                content.append({type, bytes});
        } else if (format.contains(u'/') && !format.startsWith(u"application/x-qt")) {
            content.append({format.toUtf8(), bytes});
        }
    }
    m_wayland->offer(std::move(content));
}

void X11ClipboardAccess::offerImageFile(const QString &path)
{
    if (m_wayland)
        m_wayland->offerFile(path);
}

}  // namespace ostrel
