#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The icon asset for a device pixel ratio: 256 px up to ratio 1, 1024 px above ratio 2,
// 512 px between.
QString appIconAsset(qreal devicePixelRatio);

// What the About screen shows of the program itself.
class AppInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Empty while unknown; the About screen then leaves its version line out.
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(int year READ year CONSTANT)
    Q_PROPERTY(QString makerName READ makerName CONSTANT)
    Q_PROPERTY(QString homepage READ homepage CONSTANT)
    Q_PROPERTY(QString homepageLabel READ homepageLabel CONSTANT)
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)

public:
    explicit AppInfo(QObject *parent = nullptr);

    QString version() const { return m_version; }
    int year() const { return m_year; }
    QString makerName() const { return QStringLiteral("Corvane"); }
    QString homepage() const { return QStringLiteral("https://corvane.example/"); }
    QString homepageLabel() const { return QStringLiteral("corvane.example"); }
    QString termsUrl() const { return QStringLiteral("https://corvane.example/ostrel/terms"); }
    QString privacyUrl() const { return QStringLiteral("https://corvane.example/ostrel/privacy"); }

    // The resource URL of the icon for the ratio.
    Q_INVOKABLE QString iconSource(qreal devicePixelRatio) const;

private:
    QString m_version;
    int m_year;
};

}  // namespace ostrel
