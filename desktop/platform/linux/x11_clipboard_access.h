#pragma once

#include "core/ports/clipboard_access.h"
#include "desktop/platform/linux/wayland_selection_reader.h"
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
// In a Wayland session, given the compositor's data control (a wlroots compositor), a read that
// XWayland refuses (it hands a Wayland program's copy to X11 programs only while one of them has
// the focus) is made again through a WaylandSelectionReader, and its result stands for the
// refused one.
//
// While it exists, QClipboard's change signals are held back (see the constructor).
//
// GUI thread only.
class X11ClipboardAccess : public ClipboardAccess {
    Q_OBJECT
public:
    // Fails with ClipboardError when the X server cannot be reached or lacks XFixes.
    explicit X11ClipboardAccess(
        QClipboard *clipboard, X11SelectionReader::Options options = {}, QObject *parent = nullptr,
        std::optional<WaylandSelectionReader::Options> wayland = std::nullopt);
    ~X11ClipboardAccess() override;

    std::unique_ptr<ClipboardReader> reader() override;
    void write(const QList<ClipboardWriteItem> &items) override;

    // In a Wayland session with data control, the image file just written to the X11
    // clipboard is offered to Wayland programs too (XWayland would pass it only to an X11
    // window in front); read and served off the GUI thread. Nothing elsewhere.
    void offerImageFile(const QString &path);

    // The clipboard as a read gave it, as QClipboard would present it.
    static std::shared_ptr<const QMimeData> mimeDataOf(const SelectionSnapshot &snapshot);

private:
    // A read of the X11 reader's; one that failed goes to the Wayland reader where there is one.
    void accept(SelectionSnapshot snapshot);
    void acceptWayland(SelectionSnapshot snapshot);
    // The read that stands for the owner.
    void acceptRead(SelectionSnapshot snapshot);

    std::unique_ptr<QtClipboardAccess> m_writer;
    QPointer<QClipboard> m_clipboard;
    bool m_signalsWereBlocked = false;
    std::shared_ptr<const QMimeData> m_data;  // of the last successful read
    std::optional<QString> m_error;            // of the last read, when it failed
    bool m_hasRead = false;
    bool m_rereadAsked = false;
    // The X11 read that failed while the Wayland one for the same owner is under way.
    std::optional<SelectionSnapshot> m_refused;
    std::unique_ptr<WaylandSelectionReader> m_wayland;  // none outside a wlroots session
    std::unique_ptr<X11SelectionReader> m_reader;  // last: stops before the rest goes
};

}  // namespace ostrel
