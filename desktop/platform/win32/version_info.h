#pragma once

// The application's name as the version resource of its executable gives it. Free of Qt.

#include <string>

namespace ostrel::win32 {

// The ProductName string of the executable's version resource, in its first listed
// translation. Fails with Win32Error when the file has no version resource, or
// std::runtime_error when the resource names no product.
std::wstring productNameOf(const std::wstring &executablePath);

// The full path of the running executable.
std::wstring runningExecutablePath();

}  // namespace ostrel::win32
