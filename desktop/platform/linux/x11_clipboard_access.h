#pragma once

#include "core/ports/clipboard_access.h"
#include "desktop/platform/linux/x11_selection_reader.h"

#include <QPointer>

#include <memory>

class QClipboard;
class QMimeData;

namespace ostrel {

class QtClipboardAccess;

// The clipboard on X11: read by an X11SelectionReader off the GUI thread, written through
// QClipboard. changed() fires when a read of a new owner has finished, so reader() answers at
// once from that read and never waits for an owner.
//
// A failed read (timeout, conversion refused) makes reader() fail with its reason, which the
// capture treats as a failed read; the first such failure asks for one more read of the same
// owner, and that one announces itself through changed() only when it succeeds.
//
// While it exists, QClipboard's change signals are held back (see the constructor).
//
// GUI thread only.
class X11ClipboardAccess : public ClipboardAccess {
    Q_OBJECT
public:
    // Fails with ClipboardError when the X server cannot be reached or lacks XFixes.
    explicit X11ClipboardAccess(QClipboard *clipboard, X11SelectionReader::Options options = {},
                                QObject *parent = nullptr);
    ~X11ClipboardAccess() override;

    std::unique_ptr<ClipboardReader> reader() override;
    void write(const QList<ClipboardWriteItem> &items) override;

    // The clipboard as a read gave it, as QClipboard would present it.
    static std::shared_ptr<const QMimeData> mimeDataOf(const SelectionSnapshot &snapshot);

private:
    void accept(SelectionSnapshot snapshot);

    std::unique_ptr<QtClipboardAccess> m_writer;
    QPointer<QClipboard> m_clipboard;
    bool m_signalsWereBlocked = false;
    std::shared_ptr<const QMimeData> m_data;  // of the last successful read
    std::optional<QString> m_error;            // of the last read, when it failed
    bool m_hasRead = false;
    bool m_rereadAsked = false;
    std::unique_ptr<X11SelectionReader> m_reader;  // last: stops before the rest goes
};

}  // namespace ostrel
