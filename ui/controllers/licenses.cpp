#include "ui/controllers/licenses.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace ostrel {

Licenses::Licenses(QObject *parent) : QObject(parent)
{
    QFile file(QStringLiteral(":/licenses/licenses.json"));
    if (!file.open(QIODevice::ReadOnly))
        return;  // a build without the data shows an empty page
    m_entries = QJsonDocument::fromJson(file.readAll()).array().toVariantList();
    std::sort(m_entries.begin(), m_entries.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("name")).toString().compare(
                   b.toMap().value(QStringLiteral("name")).toString(), Qt::CaseInsensitive)
               < 0;
    });
}

}  // namespace ostrel
