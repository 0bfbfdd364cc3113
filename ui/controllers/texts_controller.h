#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ostrel {

class LocaleSettings;
class TextsProvider;

// The current language's texts for QML, by key: `texts.t.about` reads the plain text "about";
// count texts and the version label go through the invokables, whose bindings also read
// `texts.revision` so that they are evaluated again on a switch. A switch replaces `t` whole,
// so every visible text rebinds at once. Creatable from QML (over the process's language
// settings) for component tests; the program hands its one to the root.
class TextsController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    Q_PROPERTY(QVariant t READ texts NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QString localeTag READ localeTag NOTIFY changed)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)

public:
    explicit TextsController(QObject *parent = nullptr);
    explicit TextsController(LocaleSettings &settings, QObject *parent = nullptr);
    ~TextsController() override;

    QVariant texts() const { return m_texts; }
    const QVariantMap &textMap() const { return m_texts; }
    int revision() const { return m_revision; }
    QString localeTag() const;
    Qt::LayoutDirection layoutDirection() const;
    bool rightToLeft() const { return layoutDirection() == Qt::RightToLeft; }

    // The count text of the key ("hours") for n; the key itself when there is no such text.
    Q_INVOKABLE QString count(const QString &key, qint64 n, int revision = 0) const;
    // "Version: " and the value, in the current language.
    Q_INVOKABLE QString versionLabel(const QString &version, int revision = 0) const;

signals:
    void changed();

private:
    void reload();

    std::unique_ptr<TextsProvider> m_provider;
    QVariantMap m_texts;
    int m_revision = 0;
};

}  // namespace ostrel
