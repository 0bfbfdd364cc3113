#pragma once

// formatByteSize lives with the records, whose text forms use it.
#include "core/records/byte_size.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

namespace ostrel {

class AppTranslations;
struct ClipboardEntry;

// The entry's age in the current language: "1 minute" (also for an age under a minute or a
// timestamp in the future), "59 minutes", "1 hour" .. "23 hours", "1 day" .. "6 days",
// "1 week" .. "4 weeks" (under 30 days), "1 month" .. "12 months", "1 year" from 365 days.
QString relativeTimeText(const ClipboardEntry &entry);
// The same for a timestamp, a moment taken as now and the texts of a language.
QString relativeTimeText(const QDateTime &timestamp, const QDateTime &now,
                         const AppTranslations &texts);

// The text after the last "." anywhere in the path, in lower case (a dot in a folder name
// counts); empty when the path holds no ".".
QString fileExtension(const QString &path);

// "PNG 1920x1080 (2.4 MB)": the upper-case extension, the pixel size and the file size. Never
// fails: anything that cannot be read gives the upper-case extension alone.
QCoro::Task<QString> imageSummaryText(QString path);

// "1920x1080" from the image header alone (nothing is decoded). Fails with
// std::runtime_error when the file cannot be read or holds no image header the toolkit knows.
QString readImageDimensions(const QString &path);

// The folder of the assets shipped with the program, found from the program's folder alone, so
// that the build tree, an installed and a relocated install all work: on Linux
// <prefix>/share/ostrel for the program <prefix>/bin/ostrel; on Windows the program's folder,
// "data", then the toolkit's asset folder ("qt_assets").
QString assetRootPath();
// The absolute path of an asset: assetRootPath(), then the components of `assetPath`
// ("a/b.png"), joined with the platform's separator.
QString assetFilePath(const QString &assetPath);

// Completes after `milliseconds` on the event loop.
QCoro::Task<void> delayMilliseconds(qint64 milliseconds);

}  // namespace ostrel
