#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

// What one read of the CLIPBOARD selection gave: the owner's offered targets and the data of
// the targets that capture needs, or the reason the read failed. A read that fails keeps no
// data at all, so nothing partial ever reaches the capture path.
struct SelectionSnapshot {
    quint64 generation = 0;              // counts the owner changes seen; 0 is the start
    bool reread = false;                 // asked for by readAgain(), not by an owner change
    std::optional<QString> error;        // set when the read failed (timeout, owner gone)
    QByteArrayList targets;              // the names the owner offered
    QList<QPair<QByteArray, QByteArray>> data;  // target name, bytes; in the order fetched
};

// The targets worth converting out of what an owner offers, in the order to fetch them: a
// password manager's mark, the URI list, one text target (UTF-8 first), HTML, then each offered
// image format in capture order. The read stops fetching images at the first that delivers
// one; an image target that was refused or gave bytes of another kind is in the snapshot with
// no bytes.
QByteArrayList selectionTargetsToRead(const QByteArrayList &offered);

// Adds the bytes that one of those targets gave to a read's data, by the same rules: a URI list
// of files takes the images off the pending targets, the first image that holds its format
// does too, and an image that does not is kept with no bytes.
void keepSelectionData(const QByteArray &target, QByteArray bytes, QByteArrayList &pending,
                       QList<QPair<QByteArray, QByteArray>> &data);

// Reads the CLIPBOARD selection on an X connection and thread of its own, so that an owner that
// is slow, dead or huge never holds the GUI thread. Each owner change (XFixes) starts a read:
// TARGETS, then each needed target, INCR transfers included. Every request has a deadline
// (renewed by each INCR chunk); a newer owner change abandons the read in progress; an owner
// that goes away ends the read at once, as the change to "no owner" it is.
//
// The callback runs on the reader's thread, once per finished read (abandoned reads give none).
// The destructor stops and joins the thread; no callback runs after it returns.
class X11SelectionReader {
public:
    struct Options {
        std::chrono::milliseconds deadline{4000};  // per request, and between INCR chunks
        QByteArray display;                        // empty: $DISPLAY
    };
    using Deliver = std::function<void(SelectionSnapshot)>;

    // Fails with ClipboardError when there is no X server or it lacks XFixes.
    X11SelectionReader(Options options, Deliver deliver);
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader &) = delete;
    X11SelectionReader &operator=(const X11SelectionReader &) = delete;

    // Reads the current owner again (after a failed read); ignored while a read is running.
    // Any thread.
    void readAgain();

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace ostrel
