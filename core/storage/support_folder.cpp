#include "support_folder.h"

#include "core/storage/per_user_data_folder.h"

#include <QDir>

namespace ostrel {

namespace {

std::optional<QString> &supportFolderOverride()
{
    static std::optional<QString> path;
    return path;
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
