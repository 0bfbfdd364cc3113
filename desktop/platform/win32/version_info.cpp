#include "version_info.h"

#include "win32_error.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace ostrel::win32 {

std::wstring versionStringOf(const std::wstring &executablePath, const wchar_t *field)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(executablePath.c_str(), &ignored);
    if (size == 0)
        throw Win32Error("Could not find the version information", GetLastError());
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(executablePath.c_str(), 0, size, block.data()))
        throw Win32Error("Could not read the version information", GetLastError());

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &translationBytes)
        || translationBytes < sizeof(Translation)) {
        throw std::runtime_error("The version information lists no translation");
    }
    wchar_t query[96];
    swprintf(query, 96, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
             translations[0].codePage, field);
    wchar_t *text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query, reinterpret_cast<void **>(&text), &length)
        || length == 0) {
        return {};
    }
    return std::wstring(text);
}

namespace {

std::wstring requiredVersionString(const std::wstring &executablePath, const wchar_t *field,
                                   const char *missing)
{
    std::wstring text = versionStringOf(executablePath, field);
    if (text.empty())
        throw std::runtime_error(missing);
    return text;
}

}  // namespace

std::wstring productNameOf(const std::wstring &executablePath)
{
    return requiredVersionString(executablePath, L"ProductName",
                                 "The version information names no product");
}

std::wstring companyNameOf(const std::wstring &executablePath)
{
    return requiredVersionString(executablePath, L"CompanyName",
                                 "The version information names no company");
}

std::wstring runningExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            throw Win32Error("Could not read the executable's path", GetLastError());
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace ostrel::win32
