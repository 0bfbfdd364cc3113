#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace quarn {

class FileLayer;

// Bytes the store or its user had to give up on (a damaged tail that the loader cuts, a box
// whose key was lost) are first copied into a file of their own beside the box file, so that a
// later tool or the right key can still restore them. Such a file is named
// "<box file>.kept-<yyyyMMdd-HHmmss>.bin" ("-2", "-3" … before ".bin" when the name is taken)
// and is never opened as a box. The files stay until the user clears the history.

// The name filter (for a folder listing) that matches every kept copy of the box file named
// boxFileName (for example "history_enc.quarn").
QString keptCopyNameFilter(const QString &boxFileName);

// Writes bytes into a new kept copy of boxPath, forced onto the disk, and gives its path.
// Fails with the file layer's error (and leaves no partial copy behind when it can).
// Any thread; the store calls it on its I/O thread.
QString keepCopy(FileLayer &files, const QString &boxPath, QByteArrayView bytes,
                 const QDateTime &now = QDateTime::currentDateTime());

}  // namespace quarn
