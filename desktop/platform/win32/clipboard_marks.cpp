#include "clipboard_marks.h"

#include "desktop/platform/win32/win32_error.h"

#include <cstring>

namespace ostrel::win32 {

bool formatMarksSecret(std::wstring_view formatName, const void *data, std::size_t size)
{
    if (formatName == excludeFromMonitorFormat || formatName == viewerIgnoreFormat)
        return true;
    if (formatName == canIncludeInHistoryFormat) {
        DWORD value = 1;
        if (!data || size < sizeof value)
            return false;  // no value: no request
        std::memcpy(&value, data, sizeof value);
        return value == 0;
    }
    return false;
}

namespace {

// Closes the clipboard on every way out.
class OpenClipboardScope {
public:
    OpenClipboardScope()
    {
        if (!OpenClipboard(nullptr))
            throw Win32Error("OpenClipboard", GetLastError());
    }
    ~OpenClipboardScope() { CloseClipboard(); }
    OpenClipboardScope(const OpenClipboardScope &) = delete;
    OpenClipboardScope &operator=(const OpenClipboardScope &) = delete;
};

// The mark of one registered format, when the clipboard offers it. The clipboard is open.
bool formatOffersMark(const wchar_t *name)
{
    const UINT format = RegisterClipboardFormatW(name);
    if (format == 0 || !IsClipboardFormatAvailable(format))
        return false;
    const HANDLE handle = GetClipboardData(format);
    const void *data = handle ? GlobalLock(handle) : nullptr;
    const std::size_t size = data ? GlobalSize(handle) : 0;
    const bool secret = formatMarksSecret(name, data, size);
    if (data)
        GlobalUnlock(handle);
    return secret;
}

}  // namespace

ClipboardMarks readClipboardMarks()
{
    ClipboardMarks marks;
    marks.sequence = GetClipboardSequenceNumber();
    {
        OpenClipboardScope open;
        for (const wchar_t *name : {excludeFromMonitorFormat, viewerIgnoreFormat,
                                    canIncludeInHistoryFormat}) {
            if (formatOffersMark(name)) {
                marks.secret = true;
                break;
            }
        }
    }
    if (GetClipboardSequenceNumber() != marks.sequence)
        throw std::runtime_error("the clipboard content changed while it was read");
    return marks;
}

}  // namespace ostrel::win32
