#include "desktop/platform/process_privacy.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <stdexcept>
#include <string>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace ostrel {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer stops the process's threads with ptrace at exit, which a process that is not
// dumpable refuses; the sanitizer builds keep only the core-size limit.
constexpr bool canDropDumpable = false;
#else
constexpr bool canDropDumpable = true;
#endif

// Clears the group and other bits; true when the path is private afterwards.
bool narrow(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode) || (info.st_mode & 077) == 0)
        return true;
    return ::chmod(native.constData(), info.st_mode & 07700) == 0;
}

}  // namespace

void makeProcessPrivate()
{
    ::umask(077);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (canDropDumpable)
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void narrowToUser(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    QString failed;
    if (!narrow(folder))
        failed = folder;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!narrow(path) && failed.isEmpty())
            failed = path;
    }
    if (!failed.isEmpty())
        throw std::runtime_error("Cannot make " + failed.toStdString() + " private to the user");
}

}  // namespace ostrel
