#pragma once

// The user's secure storage on Windows: each item is a file "<name>.dpapi" in a folder of the
// user's (the support folder), holding the item's text sealed by CryptProtectData for the
// signed-in user. Only that user, on that machine, can unseal it; the item's name is sealed in
// as the extra entropy, so a file copied over another item's name does not open. Free of Qt.
//
// Not thread-safe; one store per folder at a time.

#include <optional>
#include <stdexcept>
#include <string>

namespace ostrel::win32 {

// The storage failed: the folder cannot be read or written, or a stored item cannot be
// unsealed (a damaged file, another user's or another machine's). what() says which.
class DpapiStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DpapiItemStore {
public:
    // `folder` must exist; it is not created here.
    explicit DpapiItemStore(std::wstring folder);

    // The item's text (UTF-8), or none when no file holds the item. A file that exists but
    // cannot be unsealed is a DpapiStorageError, never "none", so that a damaged item is
    // reported and not silently replaced.
    std::optional<std::string> read(const std::string &name) const;
    // Seals the text and replaces the item's file in one step (a temporary file renamed over
    // it), so a failed write leaves the old item as it was.
    void write(const std::string &name, const std::string &text) const;

    // The file that holds the item. Names are letters, digits, '_', '-' and '.', not starting
    // with '.'; any other name fails with DpapiStorageError, so that a name never leaves the
    // folder.
    std::wstring itemPath(const std::string &name) const;

private:
    std::wstring m_folder;
};

}  // namespace ostrel::win32
