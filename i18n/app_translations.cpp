#include "app_translations.h"

#include "i18n/translation_sources.h"

namespace ostrel {

namespace {

template <typename Section, typename Root>
const Section &created(std::unique_ptr<Section> &slot, const Root &root)
{
    if (!slot)
        slot = std::make_unique<Section>(root);
    return *slot;
}

QString fromSource(std::u16string_view text)
{
    // The compiled sources live for the process: no copy is needed.
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()),
                                qsizetype(text.size()));
}

const TranslationSource &englishSource()
{
    return *translationSources().front();
}

}  // namespace

const QString &TextSection::text(PlainText key) const
{
    return m_root.text(key);
}

QString TextSection::countText(CountText key, qint64 count) const
{
    return m_root.countText(key, count);
}

SettingsPageTexts::SettingsPageTexts(const AppTranslations &root) : TextSection(root) {}
SettingsPageTexts::~SettingsPageTexts() = default;

const SectionTitleTexts &SettingsPageTexts::sectionTitles() const
{
    return created(m_sectionTitles, m_root);
}
const ThemeModeTexts &SettingsPageTexts::themeModes() const
{
    return created(m_themeModes, m_root);
}
const WindowSideTexts &SettingsPageTexts::windowSides() const
{
    return created(m_windowSides, m_root);
}
const ColorModeTexts &SettingsPageTexts::colorModes() const
{
    return created(m_colorModes, m_root);
}
const LanguageOptionTexts &SettingsPageTexts::languageOptions() const
{
    return created(m_languageOptions, m_root);
}

QString AboutPageTexts::versionLabel(const QString &value) const
{
    return text(PlainText::versionLabel) + value;
}

AppTranslations::AppTranslations(std::optional<PluralRule> cardinalRule,
                                 QHash<QString, QString> overrides)
    : AppTranslations(AppLocale::en, &englishSource(), std::move(cardinalRule),
                      std::move(overrides))
{
}

AppTranslations::AppTranslations(AppLocale locale, const TranslationSource *source,
                                 std::optional<PluralRule> cardinalRule,
                                 QHash<QString, QString> overrides)
    : m_info{locale, std::move(overrides), std::move(cardinalRule)}
{
    const TranslationSource &english = englishSource();
    for (int i = 0; i < plainTextCount; ++i) {
        const std::u16string_view own = source ? source->plain[i] : std::u16string_view();
        m_plain[i] = fromSource(own.data() ? own : english.plain[i]);
        const auto replacement = m_info.overrides.constFind(QLatin1String(plainTextPaths[i]));
        if (replacement != m_info.overrides.constEnd())
            m_plain[i] = *replacement;
    }
    for (int i = 0; i < countTextCount; ++i) {
        // A count text is taken whole from one language: forms of two languages never mix.
        // Every language has the other form; some have no other (Japanese, Chinese).
        const bool own = source && source->counts[i].forms[5].data();
        m_counts[i] = own ? &source->counts[i].forms : &english.counts[i].forms;
    }
}

AppTranslations::~AppTranslations() = default;

PluralForms AppTranslations::pluralForms(CountText key, qint64 count) const
{
    const auto &forms = *m_counts[size_t(key)];
    const QString number = QString::number(count);
    auto form = [&](int index) -> std::optional<QString> {
        if (!forms[index].data())
            return std::nullopt;
        QString text = fromSource(forms[index]);
        text.replace(QLatin1String(countPlaceholder), number);
        return text;
    };
    return PluralForms{form(0), form(1), form(2), form(3), form(4), form(5)};
}

QString AppTranslations::countText(CountText key, qint64 count) const
{
    const PluralForms forms = pluralForms(key, count);
    if (m_info.cardinalRule)
        return (*m_info.cardinalRule)(count, forms);
    return defaultPluralRuleFor(m_info.locale.languageCode())(count, forms);
}

const CommonTexts &AppTranslations::common() const { return created(m_common, *this); }
const MainWindowTexts &AppTranslations::mainWindow() const { return created(m_mainWindow, *this); }
const SettingsPageTexts &AppTranslations::settingsPage() const
{
    return created(m_settingsPage, *this);
}
const AboutPageTexts &AppTranslations::aboutPage() const { return created(m_aboutPage, *this); }
const TimeUnitTexts &AppTranslations::timeUnits() const { return created(m_timeUnits, *this); }
const ClearDialogTexts &AppTranslations::clearDialog() const
{
    return created(m_clearDialog, *this);
}
const NotificationsDialogTexts &AppTranslations::notificationsDialog() const
{
    return created(m_notificationsDialog, *this);
}
const HotkeyNameTexts &AppTranslations::hotkeyNames() const
{
    return created(m_hotkeyNames, *this);
}
const SampleTipTexts &AppTranslations::sampleTips() const { return created(m_sampleTips, *this); }
const EncryptionDialogTexts &AppTranslations::encryptionDialog() const
{
    return created(m_encryptionDialog, *this);
}
const TrayTexts &AppTranslations::tray() const { return created(m_tray, *this); }
const ColorDialogTexts &AppTranslations::colorDialog() const
{
    return created(m_colorDialog, *this);
}
const LanguageDialogTexts &AppTranslations::languageDialog() const
{
    return created(m_languageDialog, *this);
}

LocaleTranslations::LocaleTranslations(AppLocale locale, std::optional<PluralRule> cardinalRule,
                                       QHash<QString, QString> overrides)
    : AppTranslations(locale, translationSourceFor(locale), std::move(cardinalRule),
                      std::move(overrides))
{
}

const TranslationSource *translationSourceFor(AppLocale locale)
{
    const QString tag = locale.tag();
    for (const TranslationSource *source : translationSources())
        if (fromSource(source->tag) == tag)
            return source;
    return nullptr;
}

}  // namespace ostrel
