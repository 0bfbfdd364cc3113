#pragma once

#include "i18n/app_locale.h"
#include "i18n/app_translations.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>

#include <memory>

namespace ostrel {

class LocaleSettings;

// Holds the current language and its texts for the interface below it and rebuilds them when
// a switch reaches it. Registers itself with its LocaleSettings for as long as it lives.
class TextsProvider : public QObject {
    Q_OBJECT
public:
    explicit TextsProvider(LocaleSettings &settings, QObject *parent = nullptr);
    ~TextsProvider() override;

    AppLocale locale() const { return m_locale; }
    const std::shared_ptr<const AppTranslations> &texts() const { return m_texts; }

signals:
    void changed();

private:
    friend class LocaleSettings;
    // Waits for the language's texts, then holds them (English while they are still being
    // built elsewhere).
    QCoro::Task<void> rebuild(AppLocale locale);

    LocaleSettings &m_settings;
    AppLocale m_locale;
    std::shared_ptr<const AppTranslations> m_texts;
};

// The provider's language as the toolkit's locale (language and script, no region).
QLocale providedUiLocale(const TextsProvider &provider);

}  // namespace ostrel
