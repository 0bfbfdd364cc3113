#pragma once

#include "core/ports/clipboard_access.h"

#include <memory>

class QClipboard;

namespace ostrel {

class QtClipboardAccess;

// The clipboard on Windows: read and written through QClipboard, with the marks by which a
// program asks clipboard histories not to keep its content (win32/clipboard_marks.h). A reader
// takes the marks first, with the content's sequence number; each of its reads then fails as
// a changed clipboard when the number moved on, so the marks and the content always come from
// the same copy. GUI thread only.
class Win32ClipboardAccess : public ClipboardAccess {
    Q_OBJECT
public:
    explicit Win32ClipboardAccess(QClipboard *clipboard, QObject *parent = nullptr);
    ~Win32ClipboardAccess() override;

    std::unique_ptr<ClipboardReader> reader() override;
    void write(const QList<ClipboardWriteItem> &items) override;

private:
    std::unique_ptr<QtClipboardAccess> m_qt;
};

}  // namespace ostrel
