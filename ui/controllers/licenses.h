#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The licences of what the program ships, gathered from the installed copyright files when the
// program was built: a list of {name, package, text}, sorted by name.
class Licenses : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    explicit Licenses(QObject *parent = nullptr);
    QVariantList entries() const { return m_entries; }

private:
    QVariantList m_entries;
};

}  // namespace ostrel
