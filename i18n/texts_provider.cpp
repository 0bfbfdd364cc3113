#include "texts_provider.h"

#include "i18n/locale_settings.h"

namespace ostrel {

TextsProvider::TextsProvider(LocaleSettings &settings, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_locale(settings.activeLocale()),
      m_texts(settings.activeTranslations())
{
    m_settings.registerProvider(this);
}

TextsProvider::~TextsProvider()
{
    m_settings.unregisterProvider(this);
}

QCoro::Task<void> TextsProvider::rebuild(AppLocale locale)
{
    co_await m_settings.ensureLoaded(locale);
    std::shared_ptr<const AppTranslations> texts = m_settings.translations(locale);
    m_locale = locale;
    m_texts = texts ? std::move(texts) : m_settings.translations(AppLocale::en);
    emit changed();
}

QLocale providedUiLocale(const TextsProvider &provider)
{
    return provider.locale().toQLocale();
}

}  // namespace ostrel

