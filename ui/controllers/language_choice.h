#pragma once

#include "i18n/app_locale.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace ostrel {

class LocaleSettings;
class SettingsNotifier;

// What the language dialog shows and does: the stored choice (the empty tag for "System"), the
// 22 languages under their own names (empty until their texts are loaded), choosing one, and
// saving a copy of a translation source as a starting point for editing it. Made by the
// program over its settings and language state; the dialog reads it through the scope.
class LanguageChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program")
    Q_PROPERTY(QString chosenTag READ chosenTag NOTIFY chosenTagChanged)
    Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged)

public:
    LanguageChoice(SettingsNotifier &settings, LocaleSettings &locales,
                   std::function<QCoro::Task<void>()> initTray, QObject *parent = nullptr);

    QString chosenTag() const;
    // [{tag, label}] in the languages' order; "System" is the dialog's own first option.
    QVariantList options() const;

    // Loads the texts of every language, then announces the options again with all names.
    Q_INVOKABLE void preload();
    // Stores the choice (removed for "System"), switches the interface language, rebuilds the
    // tray menu; then `selected`. A tag of none of ours is ignored.
    Q_INVOKABLE void select(const QString &tag);
    QCoro::Task<void> selectLanguage(std::optional<AppLocale> locale);

    // "Ostrel (de).json"; "en" for "System".
    Q_INVOKABLE QString suggestedFileName() const;
    // Writes the chosen language's source (English for "System") to the file, replacing it.
    // The failure's text when the write fails; empty on success, and when the source cannot be
    // read (logged: nothing to show the user).
    Q_INVOKABLE QString exportTo(const QUrl &file) const;

    // The source the export copies for a choice: "assets/i18n/<tag>.json".
    static QString assetPathFor(std::optional<AppLocale> locale);

signals:
    void chosenTagChanged();
    void optionsChanged();
    void selected();

private:
    std::optional<AppLocale> chosen() const;

    SettingsNotifier &m_settings;
    LocaleSettings &m_locales;
    std::function<QCoro::Task<void>()> m_initTray;
    std::optional<AppLocale> m_lastChosen;
};

}  // namespace ostrel
