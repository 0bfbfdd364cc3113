#pragma once

#include <QObject>
#include <QStringList>

namespace ostrel {

// The system's preferred interface languages, most preferred first, as the toolkit reports
// them (QLocale::uiLanguages of the system locale), and their changes (the application's
// locale-change event). Tests derive from it to play the system.
class SystemLanguages : public QObject {
    Q_OBJECT
public:
    explicit SystemLanguages(QObject *parent = nullptr);

    virtual QStringList preferredLanguages() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace ostrel
