#include "auto_start_helper.h"

#include "core/support/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace ostrel {

namespace {

QString defaultAutostartFolder()
{
    // $XDG_CONFIG_HOME, or ~/.config when it is not set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart");
}

}  // namespace

std::optional<QString> autostartExecLine(const QString &executablePath)
{
    if (!QFileInfo(executablePath).isAbsolute())
        return std::nullopt;
    QString quoted;
    for (const QChar c : executablePath) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
        // Inside double quotes, these four are escaped with a backslash.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // A percent sign would start a field code.
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    // The string value's own escape comes on top: each backslash is written twice.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + QStringLiteral("\" /startup");
}

AutoStartHelper::AutoStartHelper()
    : AutoStartHelper(defaultAutostartFolder(), QCoreApplication::applicationName(),
                      QCoreApplication::applicationFilePath())
{
}

AutoStartHelper::AutoStartHelper(QString autostartFolder, QString applicationName,
                                 QString executablePath)
    : m_folder(std::move(autostartFolder)), m_applicationName(std::move(applicationName)),
      m_executablePath(std::move(executablePath))
{
}

QString AutoStartHelper::entryPath() const
{
    return m_folder + u'/' + m_applicationName + QStringLiteral(".desktop");
}

bool AutoStartHelper::setAutoStart(bool enabled)
{
    try {
        const QString path = entryPath();
        const bool exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        if (exists && !enabled) {
            if (!QFile::remove(path))
                throw std::runtime_error("The autostart entry " + path.toStdString()
                                         + " could not be deleted");
        } else if (!exists && enabled) {
            const std::optional<QString> exec = autostartExecLine(m_executablePath);
            if (!exec)
                throw std::runtime_error("The executable path " + m_executablePath.toStdString()
                                         + " cannot be started from an autostart entry");
            if (!QDir().mkpath(m_folder))
                throw std::runtime_error("The folder " + m_folder.toStdString()
                                         + " could not be created");
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("The autostart entry " + path.toStdString()
                                         + " could not be written: "
                                         + file.errorString().toStdString());
            const QString entry = QStringLiteral("[Desktop Entry]\n"
                                                 "Type=Application\n"
                                                 "Name=%1\n"
                                                 "Exec=%2\n"
                                                 "Terminal=false\n"
                                                 "X-GNOME-Autostart-enabled=true\n")
                                      .arg(m_applicationName, *exec);
            file.write(entry.toUtf8());
            if (!file.commit())
                throw std::runtime_error("The autostart entry " + path.toStdString()
                                         + " could not be written: "
                                         + file.errorString().toStdString());
        }
        // Otherwise in line already; an existing entry is left as it is.
        return true;
    } catch (const std::exception &e) {
        Logger::named(QStringLiteral("AutoStartHelper"))
            .log(LogLevel::Warning, QStringLiteral("Failed to save auto start in registry"),
                 errorText(e));
        return false;
    }
}

}  // namespace ostrel
