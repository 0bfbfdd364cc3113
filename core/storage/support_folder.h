#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace ostrel {

// The platform named no per-user application-data folder.
class SupportFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-user folder of the program's files (settings file, store folder, images folder):
// the per-user application-data folder joined with the maker "Corvane" and the product
// "Ostrel". On Linux $XDG_DATA_HOME/Corvane/Ostrel (default ~/.local/share/Corvane/Ostrel),
// on Windows %APPDATA%\Corvane\Ostrel. The folder is named, not created.
QString supportFolderPath();

// Makes supportFolderPath() answer `path` instead (tests); none restores the platform's.
void setSupportFolderOverride(std::optional<QString> path);

}  // namespace ostrel
