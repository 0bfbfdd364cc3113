#pragma once

#include "core/records/image_format.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ostrel {

// A read of the clipboard that could not be completed (the owner vanished, a conversion failed).
class ClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One item of the clipboard. The read functions may fail with ClipboardError (or any other
// exception of the platform); a read that yields nothing is an empty optional.
class ClipboardItem {
public:
    virtual ~ClipboardItem() = default;

    virtual bool offersFileUri() const = 0;
    virtual std::optional<QString> readFileUri() = 0;
    // Link formats, and plain text that holds an absolute URI.
    virtual bool offersUrl() const = 0;
    virtual std::optional<QString> readUrl() = 0;
    virtual bool offersImage(ImageFormat format) const = 0;
    // The item's whole data in that format; empty when the item cannot deliver it.
    virtual std::optional<QByteArray> readImage(ImageFormat format) = 0;
    virtual bool offersPlainText() const = 0;
    virtual bool offersHtml() const = 0;
};

// A view of the clipboard's content at one moment. Valid only until control returns to the
// event loop: read everything in one go.
class ClipboardReader {
public:
    virtual ~ClipboardReader() = default;

    virtual std::vector<ClipboardItem *> items() = 0;
    // The clipboard-wide values, from the first item that offers them.
    virtual std::optional<QString> readPlainText() = 0;
    virtual std::optional<QString> readHtml() = 0;
    // True when the content's source asked clipboard histories not to keep it (a password
    // manager's mark). Answered from the same content as the rest of this reader, so that the
    // mark and the content it covers cannot come from two different copies.
    virtual bool markedSecret() = 0;
};

// One item to write: plain text with optional HTML, or one file URI.
struct ClipboardWriteItem {
    std::optional<QString> text;
    std::optional<QString> html;
    std::optional<QString> fileUri;

    friend bool operator==(const ClipboardWriteItem &, const ClipboardWriteItem &) = default;
};

// The system clipboard. Lives on the GUI thread.
class ClipboardAccess : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // May fail when the clipboard cannot be opened.
    virtual std::unique_ptr<ClipboardReader> reader() = 0;
    // Replaces the clipboard's content; an empty list clears it.
    virtual void write(const QList<ClipboardWriteItem> &items) = 0;

signals:
    // The clipboard changed, also through our own writes.
    void changed();
};

}  // namespace ostrel
