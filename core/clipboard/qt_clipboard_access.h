#pragma once

#include "core/ports/clipboard_access.h"

class QClipboard;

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

// The MIME types that stand for an image format, first the preferred one.
QStringList mimeTypesFor(ImageFormat format);

}  // namespace ostrel
