#include "language_choice.h"

#include "core/settings/settings_notifier.h"
#include "core/state/async.h"
#include "core/support/display_format.h"
#include "core/support/logging.h"
#include "i18n/locale_settings.h"

#include <QFile>
#include <QSaveFile>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("LanguageDialog"));
}

}  // namespace

LanguageChoice::LanguageChoice(SettingsNotifier &settings, LocaleSettings &locales,
                               std::function<QCoro::Task<void>()> initTray, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_locales(locales),
      m_initTray(std::move(initTray)),
      m_lastChosen(settings.state().locale)
{
    // The dialog watches only the language of the settings.
    connect(&settings, &NotifierBase::stateChanged, this, [this] {
        if (chosen() != m_lastChosen) {
            m_lastChosen = chosen();
            emit chosenTagChanged();
        }
    });
}

std::optional<AppLocale> LanguageChoice::chosen() const
{
    return m_settings.state().locale;
}

QString LanguageChoice::chosenTag() const
{
    const std::optional<AppLocale> locale = chosen();
    return locale ? locale->tag() : QString();
}

QVariantList LanguageChoice::options() const
{
    QVariantList list;
    for (const AppLocale locale : m_locales.catalog().locales)
        list.append(QVariantMap{{QStringLiteral("tag"), locale.tag()},
                                {QStringLiteral("label"), m_locales.nativeLanguageName(locale)}});
    return list;
}

void LanguageChoice::preload()
{
    detach([](LanguageChoice *self) -> QCoro::Task<void> {
        co_await self->m_locales.preloadAllLocales();
        emit self->optionsChanged();
    }(this), log(), QStringLiteral("Failed to load the languages"));
}

void LanguageChoice::select(const QString &tag)
{
    std::optional<AppLocale> locale;
    if (!tag.isEmpty()) {
        locale = AppLocale::fromTag(tag);
        if (!locale)
            return;
    }
    detach(selectLanguage(locale), log(), QStringLiteral("Failed to change the language"));
}

QCoro::Task<void> LanguageChoice::selectLanguage(std::optional<AppLocale> locale)
{
    co_await m_settings.set<&SettingsState::locale>(locale);
    if (locale)
        co_await m_locales.switchLocale(*locale, false);
    else
        co_await m_locales.switchToDeviceLocale();
    // The tray menu follows the language; its failure leaves the change standing.
    if (m_initTray) {
        try {
            co_await m_initTray();
        } catch (const std::exception &) {
        }
    }
    emit selected();
}

QString LanguageChoice::assetPathFor(std::optional<AppLocale> locale)
{
    return QStringLiteral("assets/i18n/%1.json").arg(locale ? locale->tag() : QStringLiteral("en"));
}

QString LanguageChoice::suggestedFileName() const
{
    const std::optional<AppLocale> locale = chosen();
    // The product name is the same text in every language.
    return QStringLiteral("%1 (%2).json")
        .arg(m_locales.activeTranslations()->appName(),
             locale ? locale->tag() : QStringLiteral("en"));
}

QString LanguageChoice::exportTo(const QUrl &file) const
{
    QFile source(assetFilePath(assetPathFor(chosen())));
    if (!source.open(QIODevice::ReadOnly)) {
        log().warning(QStringLiteral("Failed to read %1: %2").arg(source.fileName(), source.errorString()));
        return {};
    }
    const QByteArray bytes = source.readAll();
    QSaveFile target(file.isLocalFile() ? file.toLocalFile() : file.toString());
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return target.errorString();
    return {};
}

}  // namespace ostrel
