#include "win32_file.h"

#include <algorithm>

namespace quarn::win32 {

namespace {

DWORD lastError()
{
    const DWORD error = GetLastError();
    // A failing call that left no code must still read as a failure.
    return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

constexpr std::int64_t chunkLimit = std::int64_t(1) << 30;

// A drive ("C:") or a server of a share ("\\server"): never created.
bool isRoot(const std::wstring &prefix)
{
    if (!prefix.empty() && prefix.back() == L':')
        return true;
    return prefix.size() >= 2 && prefix[0] == L'\\' && prefix[1] == L'\\'
           && prefix.find_first_of(L"\\/", 2) == std::wstring::npos;
}

}  // namespace

DWORD openFile(const std::wstring &path, FileOpen mode, HANDLE &out)
{
    DWORD access = GENERIC_WRITE;
    DWORD disposition = OPEN_ALWAYS;
    switch (mode) {
    case FileOpen::Read:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        break;
    case FileOpen::WriteTruncate:
        disposition = CREATE_ALWAYS;
        break;
    case FileOpen::WriteAppend:
        break;
    }
    out = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return lastError();
    if (mode == FileOpen::WriteAppend) {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(out, zero, nullptr, FILE_END)) {
            const DWORD error = lastError();
            CloseHandle(out);
            out = INVALID_HANDLE_VALUE;
            return error;
        }
    }
    return ERROR_SUCCESS;
}

DWORD readFully(HANDLE file, char *data, std::int64_t maxBytes, std::int64_t &got)
{
    got = 0;
    while (got < maxBytes) {
        const DWORD chunk = DWORD((std::min)(maxBytes - got, chunkLimit));
        DWORD read = 0;
        if (!ReadFile(file, data + got, chunk, &read, nullptr))
            return lastError();
        if (read == 0)
            break;
        got += read;
    }
    return ERROR_SUCCESS;
}

DWORD writeFully(HANDLE file, const char *data, std::int64_t size)
{
    std::int64_t total = 0;
    while (total < size) {
        const DWORD chunk = DWORD((std::min)(size - total, chunkLimit));
        DWORD written = 0;
        if (!WriteFile(file, data + total, chunk, &written, nullptr))
            return lastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        total += written;
    }
    return ERROR_SUCCESS;
}

DWORD setPosition(HANDLE file, std::int64_t position)
{
    LARGE_INTEGER to;
    to.QuadPart = position;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) ? ERROR_SUCCESS : lastError();
}

DWORD position(HANDLE file, std::int64_t &at)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER now;
    if (!SetFilePointerEx(file, zero, &now, FILE_CURRENT))
        return lastError();
    at = now.QuadPart;
    return ERROR_SUCCESS;
}

DWORD fileLength(HANDLE file, std::int64_t &length)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return lastError();
    length = size.QuadPart;
    return ERROR_SUCCESS;
}

DWORD truncateAt(HANDLE file, std::int64_t length)
{
    // SetEndOfFile cuts at the position, so the position moves there and back.
    std::int64_t at = 0;
    if (const DWORD error = position(file, at))
        return error;
    if (const DWORD error = setPosition(file, length))
        return error;
    if (!SetEndOfFile(file))
        return lastError();
    return setPosition(file, at);
}

DWORD flushToDisk(HANDLE file)
{
    return FlushFileBuffers(file) ? ERROR_SUCCESS : lastError();
}

DWORD lockWhole(HANDLE file)
{
    OVERLAPPED whole{};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &whole)
               ? ERROR_SUCCESS
               : lastError();
}

DWORD unlockWhole(HANDLE file)
{
    OVERLAPPED whole{};
    return UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole) ? ERROR_SUCCESS : lastError();
}

bool fileExists(const std::wstring &path)
{
    const DWORD found = GetFileAttributesW(path.c_str());
    return found != INVALID_FILE_ATTRIBUTES && !(found & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::wstring &path)
{
    const DWORD found = GetFileAttributesW(path.c_str());
    return found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD createFolders(const std::wstring &path)
{
    if (path.empty() || folderExists(path))
        return ERROR_SUCCESS;
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0 && !isRoot(path.substr(0, cut))) {
        if (const DWORD error = createFolders(path.substr(0, cut)))
            return error;
    }
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return lastError();
    return ERROR_SUCCESS;
}

DWORD deleteFile(const std::wstring &path)
{
    return DeleteFileW(path.c_str()) ? ERROR_SUCCESS : lastError();
}

DWORD replaceFile(const std::wstring &from, const std::wstring &to)
{
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? ERROR_SUCCESS
               : lastError();
}

std::string systemMessage(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0,
                                      nullptr);
    std::string text;
    if (size) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, int(size), nullptr, 0, nullptr,
                                              nullptr);
        text.resize(std::size_t(bytes));
        WideCharToMultiByte(CP_UTF8, 0, buffer, int(size), text.data(), bytes, nullptr, nullptr);
    }
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? std::string("Unknown error") : text;
}

}  // namespace quarn::win32
