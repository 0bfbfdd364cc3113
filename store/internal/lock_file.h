#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace quarn {

class FileHandle;
class FileLayer;

// The JSON object of a box's lock file.
struct BoxLockRecord {
    bool isolated = false;

    // A missing or null member, text that is not a JSON object, or an "isolated" that is not
    // a boolean all count as false.
    static BoxLockRecord parse(const QByteArray &text);
    // {"isolated":false} (or true), UTF-8, no line end.
    QByteArray toJson() const;
};

// The lock of an open box, taken on the I/O thread.
struct BoxLock {
    std::unique_ptr<FileHandle> handle;  // holds the lock until closed
    bool wasIsolated = false;            // the file said "isolated": true before we wrote it
};

// Reads the old record, opens the lock file (created when missing), takes the exclusive
// non-blocking lock and only then rewrites it as {"isolated":false}. Taking the lock before
// writing keeps a second opener from cutting the holder's file. Fails with the file system's
// error, without touching the file's content, when another open holds it. The record is not
// flushed yet: the caller flushes it through the handle (the open does so while the box file
// decodes, since nothing reads the record before the box is open).
BoxLock takeBoxLock(FileLayer &files, const QString &lockPath);

}  // namespace quarn
