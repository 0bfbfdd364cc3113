#pragma once

#include "desktop/platform/linux/x11_selection_reader.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace ostrel {

// Reads and writes the Wayland clipboard through the compositor's data control (zwlr_data_control_v1, as
// wlroots compositors offer it), which hands the seat's selection to a client whoever has the
// focus. XWayland hands a Wayland program's copy to X11 programs only while one of them has the
// focus; this reader stands in for the others.
//
// It follows the selection on a connection and thread of its own; read() asks for the current
// selection (as of the call: the compositor's news up to then are taken in first), in the
// targets that selectionTargetsToRead picks from the offered mime types, with keepSelectionData's
// rules. Each fetch has a deadline. The callback runs on the reader's thread, once per read(),
// with the generation given to read(); an empty selection gives a snapshot without targets,
// a broken connection or a fetch past its deadline one with an error.
//
// The destructor stops and joins the thread; no callback runs after it returns.
class WaylandSelectionReader {
public:
    struct Options {
        std::chrono::milliseconds deadline{4000};  // per fetched target
        QByteArray display;                        // empty: $WAYLAND_DISPLAY
    };
    using Deliver = std::function<void(SelectionSnapshot)>;

    // None when there is no compositor to reach or it offers no data control.
    static std::unique_ptr<WaylandSelectionReader> create(Options options, Deliver deliver);
    ~WaylandSelectionReader();
    WaylandSelectionReader(const WaylandSelectionReader &) = delete;
    WaylandSelectionReader &operator=(const WaylandSelectionReader &) = delete;

    // Any thread. A read asked for while one is waiting to start is served by that one.
    void read(quint64 generation);

    // Makes the content (mime type, bytes; in the order offered) the seat's selection, served
    // from the reader's thread until another program's copy replaces it. XWayland passes the
    // X11 clipboard on to Wayland programs only while an X11 window has the focus, so a write
    // meant for a Wayland program in front goes this way too. Any thread.
    using Content = QList<QPair<QByteArray, QByteArray>>;
    void offer(Content content);

    // Makes the image file at the path the seat's selection, in the mime types of its format
    // (told by its first bytes, as its name suggests). The file is opened on the reader's thread
    // and streamed from there to each program that asks, so an image of any size passes through
    // neither the caller nor memory whole; an entry removed meanwhile is still served. A file
    // that cannot be opened or is no image leaves the selection as it was. Any thread.
    void offerFile(QString path);

private:
    class Worker;
    explicit WaylandSelectionReader(std::unique_ptr<Worker> worker);
    std::unique_ptr<Worker> m_worker;
};

}  // namespace ostrel
