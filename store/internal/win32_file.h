#pragma once

// The Win32 calls behind the store's file layer on Windows, free of Qt so that they are
// compiled and tested where no Qt for Windows exists. Every call answers ERROR_SUCCESS or the
// system's error code (GetLastError at the failing call); the file layer turns a code into a
// FileSystemError with its operation and path. Paths are wide, as the system takes them.

#include <windows.h>

#include <cstdint>
#include <string>

namespace quarn::win32 {

enum class FileOpen {
    Read,           // reading from offset 0; the file must exist
    WriteTruncate,  // writing; created when missing, cut to zero length
    WriteAppend,    // writing; created when missing, kept, positioned at its end
};

// Others may read, write, rename and delete while the handle is open, as on POSIX. `out` is
// INVALID_HANDLE_VALUE after a failure.
DWORD openFile(const std::wstring &path, FileOpen mode, HANDLE &out);

// Reads until maxBytes or the end of the file; `got` is what was read.
DWORD readFully(HANDLE file, char *data, std::int64_t maxBytes, std::int64_t &got);
DWORD writeFully(HANDLE file, const char *data, std::int64_t size);
DWORD setPosition(HANDLE file, std::int64_t position);
DWORD position(HANDLE file, std::int64_t &at);
DWORD fileLength(HANDLE file, std::int64_t &length);
// Cuts the file at `length` and puts the position back where it was, as ftruncate keeps it.
DWORD truncateAt(HANDLE file, std::int64_t length);
DWORD flushToDisk(HANDLE file);

// An exclusive lock over the whole file that fails at once (ERROR_LOCK_VIOLATION) when
// another handle, in this process or another, holds it.
DWORD lockWhole(HANDLE file);
DWORD unlockWhole(HANDLE file);

bool fileExists(const std::wstring &path);
bool folderExists(const std::wstring &path);
// Creates the folder with every missing parent; a drive ("C:") or a share root is never
// created. An existing folder is no failure.
DWORD createFolders(const std::wstring &path);
DWORD deleteFile(const std::wstring &path);
// Renames, replacing an existing target in one step, on the disk when it returns.
DWORD replaceFile(const std::wstring &from, const std::wstring &to);

// The system's text for an error code, in UTF-8, without the trailing line break.
std::string systemMessage(DWORD error);

}  // namespace quarn::win32
