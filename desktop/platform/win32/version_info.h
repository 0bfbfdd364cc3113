#pragma once

// The application's names as the version resource of its executable gives them. Free of Qt.

#include <string>

namespace ostrel::win32 {

// The string `field` ("ProductName", "CompanyName", "FileVersion"...) of the executable's
// version resource, in its first listed translation; empty when that translation has no such
// string. Fails with Win32Error when the file has no version resource, or std::runtime_error
// when the resource lists no translation.
std::wstring versionStringOf(const std::wstring &executablePath, const wchar_t *field);

// The ProductName; fails as versionStringOf does, and with std::runtime_error when the
// resource names no product.
std::wstring productNameOf(const std::wstring &executablePath);

// The CompanyName; fails as productNameOf does when the resource names no company.
std::wstring companyNameOf(const std::wstring &executablePath);

// The full path of the running executable.
std::wstring runningExecutablePath();

}  // namespace ostrel::win32
