#pragma once

#include "i18n/app_locale.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTranslator;

namespace ostrel {

class LocaleSettings;

// The toolkit's own texts (the buttons of its standard dialogs, the context menu of text
// fields, key names) in the interface language. Whenever the current language of `settings`
// changes, the toolkit's catalogue for it ("qt_<code>.qm" in `directory`) replaces the one
// installed before; a language the toolkit has no catalogue for shows the toolkit's English.
// Needs the application object; GUI thread only. `settings` must outlive this object.
class QtControlTranslations : public QObject {
    Q_OBJECT
public:
    explicit QtControlTranslations(LocaleSettings &settings,
                                   QString directory = defaultDirectory(),
                                   QObject *parent = nullptr);
    ~QtControlTranslations() override;
    QtControlTranslations(const QtControlTranslations &) = delete;
    QtControlTranslations &operator=(const QtControlTranslations &) = delete;

    // Where the toolkit's catalogues are installed.
    static QString defaultDirectory();
    // The catalogue's base name for a language: "qt_de"; the Chinese scripts by their
    // customary regions ("qt_zh_CN", "qt_zh_TW"), Portuguese by Brazil's ("qt_pt_BR").
    static QString catalogueName(AppLocale locale);

    // The language whose catalogue is installed now; none for English and for a language
    // without a catalogue.
    std::optional<AppLocale> installedLocale() const { return m_installed; }

private:
    void apply(AppLocale locale);

    QString m_directory;
    std::unique_ptr<QTranslator> m_translator;  // installed in the application while set
    std::optional<AppLocale> m_installed;
};

}  // namespace ostrel
