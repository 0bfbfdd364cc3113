#include "ui/controllers/app_info.h"

#include <QDate>

namespace ostrel {

QString appIconAsset(qreal devicePixelRatio)
{
    const qreal pixels = devicePixelRatio * 256;
    if (pixels <= 256)
        return QStringLiteral("assets/img/app_icon-256.png");
    if (pixels > 512)
        return QStringLiteral("assets/img/app_icon-1024.png");
    return QStringLiteral("assets/img/app_icon-512.png");
}

AppInfo::AppInfo(QObject *parent)
    : QObject(parent),
      m_version(QStringLiteral(OSTREL_VERSION)),
      // The year of the moment the page is built: the object is made with the page's root.
      m_year(QDate::currentDate().year())
{
}

QString AppInfo::iconSource(qreal devicePixelRatio) const
{
    return QStringLiteral("qrc:/") + appIconAsset(devicePixelRatio);
}

}  // namespace ostrel
