#pragma once

// The logon start through the current user's Run key: one text value per program, named after
// the program, holding the command line that the shell runs at logon. Free of Qt.

#include <windows.h>

#include <string>

namespace ostrel::win32 {

// The key under HKEY_CURRENT_USER that the shell reads at logon.
inline constexpr const wchar_t *runKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// What setRunValue did.
enum class RunValueChange { Created, Deleted, Unchanged };

// The value's data: the executable's full path in double quotes, a blank and "/startup".
std::wstring runValueCommand(const std::wstring &executablePath);

// Brings the value `valueName` under `root`\`keyPath` (opened with all access rights) in line
// with `enabled`: deleted when it exists and enabled is false, created as a REG_SZ holding
// runValueCommand(executablePath) when it is missing and enabled is true. An existing value is
// never rewritten, whatever it holds (a moved executable keeps its old path). Fails with
// Win32Error, leaving the value as it was.
RunValueChange setRunValue(HKEY root, const std::wstring &keyPath, const std::wstring &valueName,
                           const std::wstring &executablePath, bool enabled);

}  // namespace ostrel::win32
