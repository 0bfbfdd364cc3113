#pragma once

#include "core/ports/clipboard_access.h"

class QClipboard;
class QMimeData;

namespace ostrel {

// The system clipboard through QClipboard. A clipboard of several file URIs shows as one item
// per URI; the first item also carries the text, HTML and image formats.
class QtClipboardAccess : public ClipboardAccess {
    Q_OBJECT
public:
    explicit QtClipboardAccess(QClipboard *clipboard, QObject *parent = nullptr);

    std::unique_ptr<ClipboardReader> reader() override;
    void write(const QList<ClipboardWriteItem> &items) override;

private:
    QClipboard *m_clipboard;
};

// A reader over data of our own (a snapshot of the clipboard taken elsewhere), read the same
// way as the system clipboard. The reader keeps the data alive.
std::unique_ptr<ClipboardReader> mimeDataReader(std::shared_ptr<const QMimeData> data);

// The format by which password managers on Linux ask clipboard histories not to keep what they
// copied; the mark holds "secret". Any other value (or none) asks for nothing.
inline constexpr char passwordManagerHintFormat[] = "x-kde-passwordManagerHint";
bool isSecretPasswordManagerHint(const QByteArray &value);

// The MIME types that stand for an image format, first the preferred one.
QStringList mimeTypesFor(ImageFormat format);

}  // namespace ostrel
