#include "dpapi_item_store.h"

#include "win32_error.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

namespace ostrel::win32 {

namespace {

[[noreturn]] void failWith(const std::string &what, DWORD code)
{
    throw DpapiStorageError(Win32Error(what, code).what());
}

bool validName(const std::string &name)
{
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

DATA_BLOB blobOf(const std::string &bytes)
{
    DATA_BLOB blob;
    blob.cbData = DWORD(bytes.size());
    blob.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data()));
    return blob;
}

// Frees what CryptProtectData and CryptUnprotectData hand back.
class LocalBlob {
public:
    LocalBlob() = default;
    ~LocalBlob()
    {
        if (blob.pbData)
            LocalFree(blob.pbData);
    }
    LocalBlob(const LocalBlob &) = delete;
    LocalBlob &operator=(const LocalBlob &) = delete;

    std::string bytes() const
    {
        return std::string(reinterpret_cast<const char *>(blob.pbData), blob.cbData);
    }

    DATA_BLOB blob{0, nullptr};
};

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

}  // namespace

DpapiItemStore::DpapiItemStore(std::wstring folder) : m_folder(std::move(folder)) {}

std::wstring DpapiItemStore::itemPath(const std::string &name) const
{
    if (!validName(name))
        throw DpapiStorageError("Not a secure storage item name: '" + name + "'");
    return m_folder + L"\\" + toWide(name) + L".dpapi";
}

std::optional<std::string> DpapiItemStore::read(const std::string &name) const
{
    const std::wstring path = itemPath(name);
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        failWith("Could not open the secure storage item " + name, error);
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        failWith("Could not read the secure storage item " + name, GetLastError());
    if (size.QuadPart > 1 << 20)
        throw DpapiStorageError("The secure storage item " + name + " is damaged (too large)");
    std::string sealed(std::size_t(size.QuadPart), '\0');
    DWORD got = 0;
    if (!sealed.empty() && (!ReadFile(file.get(), sealed.data(), DWORD(sealed.size()), &got, nullptr)
                            || got != sealed.size())) {
        failWith("Could not read the secure storage item " + name, GetLastError());
    }

    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB entropy = blobOf(name);
    LocalBlob out;
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out.blob)) {
        failWith("The secure storage item " + name + " cannot be unsealed", GetLastError());
    }
    return out.bytes();
}

void DpapiItemStore::write(const std::string &name, const std::string &text) const
{
    const std::wstring path = itemPath(name);
    DATA_BLOB in = blobOf(text);
    DATA_BLOB entropy = blobOf(name);
    LocalBlob sealed;
    // The description is left empty: it is stored unsealed beside the data.
    if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &sealed.blob)) {
        failWith("Could not seal the secure storage item " + name, GetLastError());
    }

    const std::wstring temporary = path + L".new";
    {
        const Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            failWith("Could not write the secure storage item " + name, GetLastError());
        DWORD written = 0;
        if (!WriteFile(file.get(), sealed.blob.pbData, sealed.blob.cbData, &written, nullptr)
            || written != sealed.blob.cbData || !FlushFileBuffers(file.get())) {
            const DWORD error = GetLastError();
            DeleteFileW(temporary.c_str());
            failWith("Could not write the secure storage item " + name, error);
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        failWith("Could not replace the secure storage item " + name, error);
    }
}

}  // namespace ostrel::win32
