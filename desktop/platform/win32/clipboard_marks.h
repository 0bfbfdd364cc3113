#pragma once

// The marks by which a Windows program asks clipboard histories not to keep what it copied.
// Free of Qt: compiled and tested with the cross compiler.

#include <windows.h>

#include <cstddef>
#include <string_view>

namespace ostrel::win32 {

// The registered formats that carry the marks. The first two ask by being there at all;
// "CanIncludeInClipboardHistory" asks only when it holds the DWORD 0 (1 allows it).
inline constexpr const wchar_t *excludeFromMonitorFormat =
    L"ExcludeClipboardContentFromMonitorProcessing";
inline constexpr const wchar_t *viewerIgnoreFormat = L"Clipboard Viewer Ignore";
inline constexpr const wchar_t *canIncludeInHistoryFormat = L"CanIncludeInClipboardHistory";

// Whether a format of this name holding these bytes asks not to keep the content. `data` may
// be null when the format has no data (delayed rendering refused, or a zero-sized handle).
bool formatMarksSecret(std::wstring_view formatName, const void *data, std::size_t size);

// The marks of the clipboard's content, and the content's sequence number: the marks belong
// to the content of that number, and data read later belongs to the same content only while
// GetClipboardSequenceNumber() still gives it.
struct ClipboardMarks {
    DWORD sequence = 0;
    bool secret = false;
};

// Opens the clipboard (no owner window needed), reads the marks and closes it again. Fails
// with Win32Error when the clipboard cannot be opened (another program holds it), and with
// std::runtime_error when its content changed during the read; both are a failed read, which
// the capture tries again.
ClipboardMarks readClipboardMarks();

}  // namespace ostrel::win32
