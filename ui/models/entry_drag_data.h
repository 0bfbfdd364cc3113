#pragma once

#include "core/records/clipboard_entry.h"

#include <QString>

#include <memory>

class QMimeData;

namespace ostrel {

// The format that marks a drag as one of our own cards; it holds the entry's id in decimal.
// Only the program reads it: a drop that carries it is refused.
inline constexpr char entryDragFormat[] = "application/x-ostrel-entry-id";

// What a card's drag carries, besides the entry's id in entryDragFormat: the entry's files as
// file URIs (a folder's ending with "/"); else, for an image entry, the stored image file's URI
// and the image itself (`imagePath`, the card's path of it; none: no drag); else a text
// entry's text as plain text, with its HTML when it has some. None when nothing can be dragged:
// a sample, or an entry with nothing of the above.
std::unique_ptr<QMimeData> makeEntryDragData(const ClipboardEntry &entry, const QString &imagePath);

// The id of one of our own cards that the drag carries; none for anyone else's drag.
std::optional<qint64> entryIdOfDrag(const QMimeData &data);

}  // namespace ostrel
