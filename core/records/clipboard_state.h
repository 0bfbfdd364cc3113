#pragma once

#include "core/records/image_format.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ostrel {

// The content now on the system clipboard.
struct ClipboardState {
    std::optional<QString> text;        // never empty: an empty text is none
    std::optional<QString> html;        // never empty
    std::optional<QByteArray> image;    // bytes of the first image format read
    std::optional<ImageFormat> imageFormat;
    QStringList files;                  // full paths, in item order
    std::optional<qint64> historyId;    // the entry that holds this content, once added
    // Set, to the content's hash, when its source marked it secret: such a state keeps none of
    // the content (it is empty content, never added, shown or logged), yet a change to or from
    // it, or between two secrets, is still a change. Not in the text form or the field map.
    std::optional<qint64> secretMark;

    // Each field left out keeps its value; for all but files a given none clears it.
    struct Changes {
        std::optional<std::optional<QString>> text;
        std::optional<std::optional<QString>> html;
        std::optional<std::optional<QByteArray>> image;
        std::optional<std::optional<ImageFormat>> imageFormat;
        std::optional<QStringList> files;
        std::optional<std::optional<qint64>> historyId;
    };
    ClipboardState copyWith(const Changes &changes) const;

    // "ClipboardState(text: …, html: 1 KB, image: null, imageFormat: null, files: [])"
    QString toString() const;
    // The text form with the text's length in characters in place of its characters and the
    // number of files in place of their paths, for the log at its default level: the session's
    // log must not collect what the user copies.
    QString toPrivateString() const;
    QVariantMap toMap() const;

    friend bool operator==(const ClipboardState &, const ClipboardState &) = default;
};

size_t qHash(const ClipboardState &state, size_t seed = 0);

// True when text, html and image are none and there are no files.
bool isEmptyContent(const ClipboardState &state);

// XXH3-64 (seed 0) of the paths joined with "\n", else the image bytes, else the text (UTF-8),
// as a signed integer. HTML and the image format never count.
qint64 contentHash(const ClipboardState &state);

// The file extension for an image format: "tiff", "jpg", "webp", … ("jpg" for anything unnamed).
QString imageExtension(ImageFormat format);

}  // namespace ostrel
