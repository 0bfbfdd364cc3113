#include "i18n/qt_control_translations.h"

#include "i18n/locale_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ostrel {

QtControlTranslations::QtControlTranslations(LocaleSettings &settings, QString directory,
                                             QObject *parent)
    : QObject(parent), m_directory(std::move(directory))
{
    connect(&settings, &LocaleSettings::currentLanguageChanged, this,
            &QtControlTranslations::apply);
    // A language chosen before this object existed is followed too.
    if (const auto current = settings.currentLanguage())
        apply(*current);
}

// A translator takes itself out of the application when it is deleted, and does nothing once
// the application object is gone.
QtControlTranslations::~QtControlTranslations() = default;

QString QtControlTranslations::defaultDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString QtControlTranslations::catalogueName(AppLocale locale)
{
    switch (locale) {
    case AppLocale::zhHans:
        return QStringLiteral("qt_zh_CN");
    case AppLocale::zhHant:
        return QStringLiteral("qt_zh_TW");
    case AppLocale::pt:
        return QStringLiteral("qt_pt_BR");
    default:
        return QStringLiteral("qt_") + locale.languageCode();
    }
}

void QtControlTranslations::apply(AppLocale locale)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        m_installed.reset();
    }
    // The toolkit's texts are English already.
    if (locale == AppLocale::en)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(catalogueName(locale), m_directory))
        return;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    m_installed = locale;
}

}  // namespace ostrel
