#include "app/inspection/inspection_socket.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {

std::optional<QString> inspectionSocketPath(QString *problem)
{
    const auto fail = [problem](const QString &why) -> std::optional<QString> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return fail(QStringLiteral("XDG_RUNTIME_DIR is not set"));
    if (!QDir::isAbsolutePath(folder))
        return fail(QStringLiteral("XDG_RUNTIME_DIR is not an absolute path: ") + folder);
    // lstat: a link in the variable's place could lead anywhere.
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return fail(QStringLiteral("The runtime folder is not a folder: ") + folder);
    if (info.st_uid != ::geteuid())
        return fail(QStringLiteral("The runtime folder belongs to another user: ") + folder);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail(QStringLiteral("The runtime folder is open to other users: ") + folder);
    return QDir(folder).filePath(QString::fromLatin1(inspectionSocketName));
}

}  // namespace ostrel
