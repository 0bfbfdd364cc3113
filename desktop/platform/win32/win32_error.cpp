#include "win32_error.h"

namespace ostrel::win32 {

Win32Error::Win32Error(const std::string &what, DWORD code)
    : std::runtime_error(what + ": " + systemMessage(code) + " (error " + std::to_string(code)
                         + ")"),
      m_code(code)
{
}

std::string systemMessage(DWORD code)
{
    wchar_t *buffer = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0,
                                      nullptr);
    std::string text = size ? toUtf8(std::wstring(buffer, size)) : std::string();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? std::string("Unknown error") : text;
}

void checkStatus(LSTATUS status, const std::string &what)
{
    if (status != ERROR_SUCCESS)
        throw Win32Error(what, DWORD(status));
}

std::wstring toWide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), count);
    return wide;
}

std::string toUtf8(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), bytes, nullptr,
                        nullptr);
    return utf8;
}

}  // namespace ostrel::win32
