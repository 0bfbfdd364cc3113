#include "support_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace ostrel {

namespace {

std::optional<QString> &supportFolderOverride()
{
    static std::optional<QString> path;
    return path;
}

QString perUserDataFolder()
{
#ifdef Q_OS_WIN
    // The roaming application-data folder, as on the rest of the maker's products.
    return qEnvironmentVariable("APPDATA");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

}  // namespace

QString supportFolderPath()
{
    if (const auto &path = supportFolderOverride())
        return *path;
    const QString base = perUserDataFolder();
    if (base.isEmpty())
        throw SupportFolderError("No per-user application-data folder is known");
    return QDir::cleanPath(base + QStringLiteral("/Corvane/Ostrel"));
}

void setSupportFolderOverride(std::optional<QString> path)
{
    supportFolderOverride() = std::move(path);
}

}  // namespace ostrel
