#pragma once

#include <QString>

namespace ostrel {

// What a file tile shows for a path.
enum class FileType { folder, image, video, pdf, text, other };

// "FileType.folder" …
QString toString(FileType type);

// A folder when the entry recorded the path as one; else by the extension, compared without
// regard to case. The disk is not asked: a tile is built on the GUI thread, and a path on a
// mount that does not answer would hold the window (the capture asked, off that thread).
FileType fileTypeOf(const QString &path, bool isDirectory);

// The tile's label for a file that is not an image: the upper-cased extension, or the empty
// text when there is none or it is longer than 5 characters (the tile then shows "File").
QString fileTileLabel(const QString &path);

}  // namespace ostrel
