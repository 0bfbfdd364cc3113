#include "registry_run_value.h"

#include "win32_error.h"

namespace ostrel::win32 {

namespace {

// All access rights to a key, as the logon entry asks for (KEY_ALL_ACCESS).
constexpr REGSAM allAccess = 0xF003F;

// Closes the key on every way out.
class OpenKey {
public:
    OpenKey(HKEY root, const std::wstring &path)
    {
        // Created when missing: a fresh profile may have no Run key yet.
        checkStatus(RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    allAccess, nullptr, &m_key, nullptr),
                    "Could not open the Run key");
    }
    ~OpenKey() { RegCloseKey(m_key); }
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;

    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

}  // namespace

std::wstring runValueCommand(const std::wstring &executablePath)
{
    return L"\"" + executablePath + L"\" /startup";
}

RunValueChange setRunValue(HKEY root, const std::wstring &keyPath, const std::wstring &valueName,
                           const std::wstring &executablePath, bool enabled)
{
    const OpenKey key(root, keyPath);
    const LSTATUS found =
        RegQueryValueExW(key.get(), valueName.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND)
        checkStatus(found, "Could not read the Run value");
    const bool exists = found == ERROR_SUCCESS;

    if (exists && !enabled) {
        checkStatus(RegDeleteValueW(key.get(), valueName.c_str()),
                    "Could not delete the Run value");
        return RunValueChange::Deleted;
    }
    if (!exists && enabled) {
        const std::wstring command = runValueCommand(executablePath);
        // REG_SZ data is counted in bytes and includes the terminating null.
        const DWORD bytes = DWORD((command.size() + 1) * sizeof(wchar_t));
        checkStatus(RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE *>(command.c_str()), bytes),
                    "Could not write the Run value");
        return RunValueChange::Created;
    }
    return RunValueChange::Unchanged;
}

}  // namespace ostrel::win32
