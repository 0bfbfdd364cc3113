#pragma once

// Failures of Win32 calls as exceptions, and the text conversions the Qt-free Windows code
// needs. Free of Qt: compiled and tested with the cross compiler.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace ostrel::win32 {

// A Win32 call that failed: what() is "<what>: <the system's text> (error <code>)".
class Win32Error : public std::runtime_error {
public:
    Win32Error(const std::string &what, DWORD code);
    DWORD code() const { return m_code; }

private:
    DWORD m_code;
};

// The system's text for an error code, in UTF-8, without the trailing line break.
std::string systemMessage(DWORD code);

// Throws Win32Error when `status` (a registry-style result code) is not ERROR_SUCCESS.
void checkStatus(LSTATUS status, const std::string &what);

std::wstring toWide(const std::string &utf8);
std::string toUtf8(const std::wstring &wide);

}  // namespace ostrel::win32
