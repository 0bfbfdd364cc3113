#pragma once

#include "core/records/clipboard_entry.h"
#include "core/records/clipboard_state.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace ostrel {

// Saves the captured image of the state in the images folder, named after the capture moment
// (local time). A BMP is stored as PNG when it decodes. Gives the file name (no folder), also
// when writing failed (logged; the entry then shows its image as broken); none when the state
// has no image bytes. The conversion, the naming and the writing run off the GUI thread.
QCoro::Task<std::optional<QString>> saveEntryImage(ClipboardState state, QDateTime moment,
                                                   QString imagesDirectory);

// PNG bytes of a BMP image; none when the bytes do not decode. Safe on any thread.
std::optional<QByteArray> convertBmpToPng(const QByteArray &bytes);

// "Ostrel_2024-01-02_03.04.05.png" for extension "png" and that local moment.
QString imageFileName(const QString &extension, const QDateTime &moment);

// The full path of a free file name in the images folder; folder parts of name go below it.
QString uniqueImagePath(const QString &name, const QString &folder);

// Creates the folder, then gives the folder joined with name, or with name numbered from 2
// (numberedFileName) while that file exists.
QString uniqueFilePath(const QString &folder, const QString &name);

// The name with "-n" before its extension (lower-cased); a trailing "-digits" of the base is
// replaced: ("a-3.PNG", 4) → "a-4.png".
QString numberedFileName(const QString &name, int n);

// The copied path and whether it names a folder; a path that cannot be asked about is a file.
// Asks the file system and waits for it: any thread but the GUI thread.
ClipboardEntryFile toEntryFile(const QString &path);

// toEntryFile of every path, in their order, asked off the GUI thread all at once: a path on
// a mount that does not answer within the deadline (counted from the call) is a file. The
// lookups that are still stuck then stay on the file threads, never on the caller's.
QCoro::Task<QList<ClipboardEntryFile>> toEntryFiles(QStringList paths,
                                                    std::chrono::milliseconds deadline);

}  // namespace ostrel
