#pragma once

#include "core/records/entry_text.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ostrel {

// One copied file or folder of an entry.
struct ClipboardEntryFile {
    QString path;          // the full path as it came from the clipboard
    bool isDirectory = false;

    // "ClipboardEntryFile(path: /a, isDirectory: false)"
    QString toString() const;
    QVariantMap toMap() const;

    friend bool operator==(const ClipboardEntryFile &, const ClipboardEntryFile &) = default;
};

size_t qHash(const ClipboardEntryFile &file, size_t seed = 0);

enum class ClipboardEntryType { text = 0, image = 1, files = 2 };

// "ClipboardEntryType.text" …
QString toString(ClipboardEntryType type);

// The text length at which capture cuts a text, in UTF-16 code units.
inline constexpr qsizetype maxEntryTextLength = 1048576;

// One history entry. Immutable: changes make a new entry through copyWith.
struct ClipboardEntry {
    qint64 id = 0;
    std::optional<EntryText> text;        // kept once, shared by the list, the search and the store
    std::optional<QString> html;
    std::optional<QString> imageFile;     // file name inside the images folder
    QList<ClipboardEntryFile> files;
    qint64 hash = 0;                      // content hash: the key of de-duplication
    QString appName;                      // empty when no name was obtained
    bool isFavorite = false;
    QDateTime timestamp;                  // the capture moment, in UTC

    // text, html and imageFile: a given none clears the value. The other fields: left out or
    // none keeps it.
    struct Changes {
        std::optional<qint64> id;
        std::optional<std::optional<EntryText>> text;
        std::optional<std::optional<QString>> html;
        std::optional<std::optional<QString>> imageFile;
        std::optional<QList<ClipboardEntryFile>> files;
        std::optional<qint64> hash;
        std::optional<QString> appName;
        std::optional<bool> isFavorite;
        std::optional<QDateTime> timestamp;
    };
    ClipboardEntry copyWith(const Changes &changes) const;

    // "ClipboardEntry(id: 12)"
    QString toString() const;
    QVariantMap toMap() const;

    friend bool operator==(const ClipboardEntry &, const ClipboardEntry &) = default;
};

size_t qHash(const ClipboardEntry &entry, size_t seed = 0);

// Entry queries.
ClipboardEntryType entryType(const ClipboardEntry &entry);
int entryTypeIndex(const ClipboardEntry &entry);
bool hasFiles(const ClipboardEntry &entry);
bool isTextEntry(const ClipboardEntry &entry);
// The text that an entry shows and is found by: its text; for an entry that holds HTML and no
// text, the HTML's text content (htmlTextContent); none otherwise. Worked out when asked: what
// is stored stays as it was read.
std::optional<QString> shownText(const ClipboardEntry &entry);
QString displayText(const ClipboardEntry &entry);               // shownText, or "-"
QStringList filePaths(const ClipboardEntry &entry);
QStringList imageFileNames(const ClipboardEntry &entry);
// The image file's full path in the images folder; none without an image file.
std::optional<QString> imageFilePath(const ClipboardEntry &entry, const QString &imagesDirectory);
// The text content of HTML: tags dropped (with what scripts, styles and the head hold),
// entities decoded, every run of white space one blank, no blanks at either end. Only the
// first 256 Ki code units of the HTML are looked at. Safe on any thread.
QString htmlTextContent(const QString &html);
// A text entry's first n code units of shownText (all of a shorter one); none for other
// entries.
std::optional<QString> textPrefix(const ClipboardEntry &entry, qsizetype n);
// A text entry whose text is exactly the length at which capture cuts.
bool isTruncated(const ClipboardEntry &entry);
// One line for lists and notifications: leading white space removed, 512 code units at most,
// every run of white space one blank, of shownText; "-" without it.
QString previewLine(const ClipboardEntry &entry);

}  // namespace ostrel
