#include "display_format.h"

#include "core/records/clipboard_entry.h"
#include "i18n/app_translations.h"
#include "i18n/locale_settings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <stdexcept>

namespace ostrel {

QString relativeTimeText(const ClipboardEntry &entry)
{
    return relativeTimeText(entry.timestamp, QDateTime::currentDateTimeUtc(), *currentTexts());
}

QString relativeTimeText(const QDateTime &timestamp, const QDateTime &now,
                         const AppTranslations &texts)
{
    constexpr qint64 minute = 60'000'000;  // microseconds
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    const qint64 age = timestamp.msecsTo(now) * 1000;
    const TimeUnitTexts &units = texts.timeUnits();

    const qint64 minutes = age / minute;
    if (minutes < 60)
        return units.minutes(std::max<qint64>(minutes, 1));
    const qint64 hours = age / hour;
    if (hours < 24)
        return units.hours(hours);
    const qint64 days = age / day;
    if (days < 7)
        return units.days(days);
    if (days < 30)
        return units.weeks(days / 7);
    if (days > 364)
        return units.years(days / 365);
    return units.months(days / 30);
}

QString fileExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

QCoro::Task<QString> imageSummaryText(QString path)
{
    const QString extension = fileExtension(path).toUpper();
    try {
        const QFileInfo file(path);
        if (!file.isFile())
            co_return extension;
        const qint64 length = file.size();
        const QString dimensions = readImageDimensions(path);
        co_return extension + QLatin1Char(' ') + dimensions + QStringLiteral(" (")
            + formatByteSize(length) + QLatin1Char(')');
    } catch (const std::exception &) {
        co_return extension;
    }
}

QString readImageDimensions(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        throw std::runtime_error("No image header in " + path.toStdString() + ": "
                                 + reader.errorString().toStdString());
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

QString assetRootPath()
{
    // OSTREL_ASSETS_FROM_PROGRAM: the build's relative path from the program's folder to the
    // assets ("../share/ostrel", or "data/qt_assets" on Windows).
    return QDir::toNativeSeparators(QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                    + QLatin1Char('/')
                                                    + QStringLiteral(OSTREL_ASSETS_FROM_PROGRAM)));
}

QString assetFilePath(const QString &assetPath)
{
    QStringList components{QDir::fromNativeSeparators(assetRootPath())};
    components += assetPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QDir::toNativeSeparators(components.join(QLatin1Char('/')));
}

QCoro::Task<void> delayMilliseconds(qint64 milliseconds)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

}  // namespace ostrel
