#include "win32_clipboard_access.h"

#include "core/clipboard/qt_clipboard_access.h"
#include "desktop/platform/win32/clipboard_marks.h"

#include <windows.h>

namespace ostrel {

namespace {

void checkSequence(DWORD sequence)
{
    if (GetClipboardSequenceNumber() != sequence)
        throw ClipboardError("the clipboard content changed while it was read");
}

// An item whose every read is checked against the sequence number of the marks.
class SequencedItem : public ClipboardItem {
public:
    SequencedItem(ClipboardItem *inner, DWORD sequence) : m_inner(inner), m_sequence(sequence) {}

    bool offersFileUri() const override { return m_inner->offersFileUri(); }
    std::optional<QString> readFileUri() override { return checked(m_inner->readFileUri()); }
    bool offersUrl() const override { return m_inner->offersUrl(); }
    std::optional<QString> readUrl() override { return checked(m_inner->readUrl()); }
    bool offersImage(ImageFormat format) const override { return m_inner->offersImage(format); }
    std::optional<QByteArray> readImage(ImageFormat format) override
    {
        return checked(m_inner->readImage(format));
    }
    bool offersPlainText() const override { return m_inner->offersPlainText(); }
    bool offersHtml() const override { return m_inner->offersHtml(); }

private:
    template <typename T>
    T checked(T value) const
    {
        checkSequence(m_sequence);
        return value;
    }

    ClipboardItem *m_inner;
    DWORD m_sequence;
};

class SequencedReader : public ClipboardReader {
public:
    SequencedReader(std::unique_ptr<ClipboardReader> inner, win32::ClipboardMarks marks)
        : m_inner(std::move(inner)), m_marks(marks)
    {
        for (ClipboardItem *item : m_inner->items())
            m_items.push_back(std::make_unique<SequencedItem>(item, m_marks.sequence));
    }

    std::vector<ClipboardItem *> items() override
    {
        std::vector<ClipboardItem *> result;
        for (const auto &item : m_items)
            result.push_back(item.get());
        return result;
    }
    std::optional<QString> readPlainText() override
    {
        auto text = m_inner->readPlainText();
        checkSequence(m_marks.sequence);
        return text;
    }
    std::optional<QString> readHtml() override
    {
        auto html = m_inner->readHtml();
        checkSequence(m_marks.sequence);
        return html;
    }
    bool markedSecret() override
    {
        checkSequence(m_marks.sequence);
        // The Linux mark too, for a program that sets it through Qt on Windows.
        return m_marks.secret || m_inner->markedSecret();
    }

private:
    std::unique_ptr<ClipboardReader> m_inner;
    win32::ClipboardMarks m_marks;
    std::vector<std::unique_ptr<SequencedItem>> m_items;
};

}  // namespace

Win32ClipboardAccess::Win32ClipboardAccess(QClipboard *clipboard, QObject *parent)
    : ClipboardAccess(parent), m_qt(std::make_unique<QtClipboardAccess>(clipboard))
{
    connect(m_qt.get(), &ClipboardAccess::changed, this, &ClipboardAccess::changed);
}

Win32ClipboardAccess::~Win32ClipboardAccess() = default;

std::unique_ptr<ClipboardReader> Win32ClipboardAccess::reader()
{
    win32::ClipboardMarks marks;
    try {
        marks = win32::readClipboardMarks();
    } catch (const std::exception &e) {
        throw ClipboardError(e.what());
    }
    return std::make_unique<SequencedReader>(m_qt->reader(), marks);
}

void Win32ClipboardAccess::write(const QList<ClipboardWriteItem> &items)
{
    m_qt->write(items);
}

}  // namespace ostrel
