#include "system_languages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace ostrel {

SystemLanguages::SystemLanguages(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QStringList SystemLanguages::preferredLanguages() const
{
    QStringList languages = QLocale::system().uiLanguages();
    // The POSIX locale names no language.
    languages.removeIf([](const QString &entry) {
        return entry == QLatin1String("C") || entry == QLatin1String("POSIX");
    });
    return languages;
}

bool SystemLanguages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        emit changed();
    return QObject::eventFilter(watched, event);
}

}  // namespace ostrel
