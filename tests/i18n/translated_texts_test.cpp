// The telling texts of the 21 translated languages, as the program builds them: English and
// German with the runtime's default rules, every other language with its CLDR plural rule, as
// start-up installs them. A language is checked once its translation source is compiled in.

#include "i18n/app_translations.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ostrel {
namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// A plural form as a source writes it: "{n}" stands for the count.
struct Form {
    const char *name;  // zero, one, two, few, many, other
    const char *text;
};

struct LanguageRow {
    AppLocale locale;
    const char *ownName;
    const char *versionLabel;
    std::vector<Form> hours;  // every form, in the order zero, one, two, few, many, other
    const char *showApp;
    const char *clearPrefix;
    const char *cancel;
};

const std::vector<LanguageRow> &languages()
{
    static const std::vector<LanguageRow> rows = {
        {AppLocale::ar, "العربية", "الإصدار: ",
         {{"zero", "0 ساعة"}, {"one", "ساعة واحدة"}, {"two", "ساعتان"}, {"few", "{n} ساعات"},
          {"many", "{n} ساعة"}, {"other", "{n} ساعة"}},
         "إظهار Ostrel", "مسح:", "إلغاء"},
        {AppLocale::cs, "Čeština", "Verze: ",
         {{"one", "1 hodina"}, {"few", "{n} hodiny"}, {"many", "{n} hodiny"}, {"other", "{n} hodin"}},
         "Zobrazit Ostrel", "Vymazat:", "Zrušit"},
        {AppLocale::de, "Deutsch", "Version: ", {{"one", "1 Stunde"}, {"other", "{n} Stunden"}},
         "Ostrel anzeigen", "Löschen:", "Abbrechen"},
        {AppLocale::el, "Ελληνικά", "Έκδοση: ", {{"one", "1 ώρα"}, {"other", "{n} ώρες"}},
         "Εμφάνιση Ostrel", "Εκκαθάριση:", "Ακύρωση"},
        {AppLocale::es, "Español", "Versión: ",
         {{"one", "1 hora"}, {"many", "{n} de horas"}, {"other", "{n} horas"}}, "Mostrar Ostrel",
         "Borrar:", "Cancelar"},
        {AppLocale::fi, "Suomi", "Versio: ", {{"one", "1 tunti"}, {"other", "{n} tuntia"}},
         "Näytä Ostrel", "Tyhjennä:", "Peruuta"},
        {AppLocale::fr, "Français", "Version : ",
         {{"one", "{n} heure"}, {"many", "{n} d’heures"}, {"other", "{n} heures"}},
         "Afficher Ostrel", "Effacer :", "Annuler"},
        {AppLocale::id, "Indonesian", "Versi: ", {{"other", "{n} jam"}}, "Tampilkan Ostrel",
         "Bersihkan:", "Batal"},
        {AppLocale::it, "Italiano", "Versione: ",
         {{"one", "1 ora"}, {"many", "{n} di ore"}, {"other", "{n} ore"}}, "Mostra Ostrel",
         "Cancella:", "Annulla"},
        {AppLocale::ja, "日本語", "バージョン: ", {{"other", "{n}時間"}}, "Ostrelを表示", "クリア:",
         "キャンセル"},
        {AppLocale::ko, "한국어", "버전: ", {{"other", "{n}시간"}}, "Ostrel 표시", "지우기:", "취소"},
        {AppLocale::nl, "Nederlands", "Versie: ", {{"one", "1 uur"}, {"other", "{n} uur"}},
         "Ostrel tonen", "Wissen:", "Annuleren"},
        {AppLocale::pl, "Polski", "Wersja: ",
         {{"one", "1 godzina"}, {"few", "{n} godziny"}, {"many", "{n} godzin"},
          {"other", "{n} godziny"}},
         "Pokaż Ostrel", "Wyczyść:", "Anuluj"},
        {AppLocale::pt, "Português", "Versão: ",
         {{"one", "{n} hora"}, {"many", "{n} de horas"}, {"other", "{n} horas"}},
         "Mostrar Ostrel", "Limpar:", "Cancelar"},
        {AppLocale::ro, "Română", "Versiune: ",
         {{"one", "1 oră"}, {"few", "{n} ore"}, {"other", "{n} de ore"}}, "Afișează Ostrel",
         "Curăță:", "Anulează"},
        {AppLocale::ru, "Русский", "Версия: ",
         {{"one", "{n} час"}, {"few", "{n} часа"}, {"many", "{n} часов"}, {"other", "{n} часа"}},
         "Показать Ostrel", "Очистить:", "Отмена"},
        {AppLocale::sv, "Svenska", "Version: ", {{"one", "1 timme"}, {"other", "{n} timmar"}},
         "Visa Ostrel", "Rensa:", "Avbryt"},
        {AppLocale::tr, "Türkçe", "Sürüm: ", {{"one", "1 saat"}, {"other", "{n} saat"}},
         "Ostrel'i göster", "Temizle:", "İptal"},
        {AppLocale::uk, "Українська", "Версія: ",
         {{"one", "{n} година"}, {"few", "{n} години"}, {"many", "{n} годин"},
          {"other", "{n} години"}},
         "Показати Ostrel", "Очистити:", "Скасувати"},
        {AppLocale::zhHans, "简体中文", "版本：", {{"other", "{n} 小时"}}, "显示 Ostrel", "清除:",
         "取消"},
        {AppLocale::zhHant, "繁體中文", "版本：", {{"other", "{n} 小時"}}, "顯示 Ostrel", "清除:",
         "取消"},
    };
    return rows;
}

// The texts as the program holds them after start-up.
std::unique_ptr<AppTranslations> programTexts(AppLocale locale)
{
    if (locale == AppLocale::en)
        return std::make_unique<AppTranslations>();
    if (locale == AppLocale::de)
        return std::make_unique<LocaleTranslations>(locale);
    return std::make_unique<LocaleTranslations>(locale, cldrPluralRule(locale.tag()));
}

QString withCount(const char *form, qint64 n)
{
    return q(form).replace(QStringLiteral("{n}"), QString::number(n));
}

std::optional<QString> formNamed(const PluralForms &forms, const QString &name)
{
    const std::pair<const char *, const std::optional<QString> *> all[] = {
        {"zero", &forms.zero}, {"one", &forms.one},   {"two", &forms.two},
        {"few", &forms.few},   {"many", &forms.many}, {"other", &forms.other},
    };
    for (const auto &[formName, form] : all)
        if (name == QLatin1String(formName))
            return *form;
    ADD_FAILURE() << "no plural form " << name.toStdString();
    return std::nullopt;
}

PluralCategory categoryNamed(const QString &name)
{
    for (int i = 0; i < pluralFormCount; ++i)
        if (name == QLatin1String(pluralFormNames[i]))
            return PluralCategory(i);
    ADD_FAILURE() << "no plural form " << name.toStdString();
    return PluralCategory::other;
}

QStringList carriedForms(const PluralForms &forms)
{
    QStringList out;
    for (const char *name : pluralFormNames)
        if (formNamed(forms, QLatin1String(name)))
            out.append(QLatin1String(name));
    return out;
}

// Calls `check` for each row whose language is compiled in.
template <typename Check>
void forEachCompiledLanguage(Check check)
{
    for (const LanguageRow &row : languages()) {
        if (!translationSourceFor(row.locale))
            continue;
        SCOPED_TRACE(row.locale.tag().toStdString());
        check(row, *programTexts(row.locale));
    }
}

TEST(TranslatedTextsTest, EachLanguageNamesItselfAndLabelsTheVersion)
{
    forEachCompiledLanguage([](const LanguageRow &row, const AppTranslations &texts) {
        EXPECT_EQ(texts.languageName(), q(row.ownName));
        EXPECT_EQ(texts.aboutPage().versionLabel(QString()), q(row.versionLabel));
        // The value follows the label directly.
        EXPECT_EQ(texts.aboutPage().versionLabel(QStringLiteral("1.0")),
                  q(row.versionLabel) + QStringLiteral("1.0"));
    });
}

// Every count text of all 22 languages, through the rule the program gives it: the form chosen
// for a count is the one of the count's CLDR category (from ICU), and the text shows the count
// in digits, except the Arabic one and two forms, which say it in words.
TEST(TranslatedTextsTest, EveryCountTakesTheFormOfItsCldrCategoryAndShowsTheCount)
{
    const qint64 counts[] = {0, 1, 2, 3, 4, 5, 11, 12, 21, 22, 25, 101, 111};
    for (AppLocale locale : AppLocaleCatalog::instance().locales) {
        ASSERT_TRUE(translationSourceFor(locale)) << locale.tag().toStdString();
        const std::unique_ptr<AppTranslations> texts = programTexts(locale);
        for (int key = 0; key < countTextCount; ++key) {
            for (qint64 n : counts) {
                SCOPED_TRACE(locale.tag().toStdString() + " " + countTextPaths[key] + " "
                             + std::to_string(n));
                const PluralCategory category = cldrPluralCategory(locale.tag(), n);
                const QString name = QLatin1String(pluralFormNames[int(category)]);
                const std::optional<QString> form =
                    formNamed(texts->pluralForms(CountText(key), n), name);
                ASSERT_TRUE(form) << "no " << name.toStdString() << " form";
                const QString shown = texts->countText(CountText(key), n);
                EXPECT_EQ(shown, *form);
                const bool inWords = locale == AppLocale::ar
                                     && (category == PluralCategory::one
                                         || category == PluralCategory::two);
                if (inWords)
                    EXPECT_FALSE(shown.contains(QString::number(n))) << shown.toStdString();
                else
                    EXPECT_TRUE(shown.contains(QString::number(n))) << shown.toStdString();
            }
        }
    }
}

// What readers of these languages wrote: the ages as they expect to read them.
struct ReadCase {
    AppLocale locale;
    qint64 count;
    const char *minutes;
};

TEST(TranslatedTextsTest, AgesReadAsTheirReadersExpect)
{
    const ReadCase cases[] = {
        {AppLocale::ru, 1, "1 минута"},   {AppLocale::ru, 3, "3 минуты"},
        {AppLocale::ru, 5, "5 минут"},    {AppLocale::ru, 11, "11 минут"},
        {AppLocale::ru, 21, "21 минута"}, {AppLocale::ru, 22, "22 минуты"},
        {AppLocale::uk, 5, "5 хвилин"},   {AppLocale::uk, 21, "21 хвилина"},
        {AppLocale::pl, 5, "5 minut"},    {AppLocale::pl, 22, "22 minuty"},
        {AppLocale::pl, 21, "21 minut"},  {AppLocale::cs, 3, "3 minuty"},
        {AppLocale::cs, 5, "5 minut"},    {AppLocale::ro, 2, "2 minute"},
        {AppLocale::ro, 20, "20 de minute"}, {AppLocale::ar, 2, "دقيقتان"},
        {AppLocale::ar, 3, "3 دقائق"},    {AppLocale::ar, 11, "11 دقيقة"},
        {AppLocale::fr, 1, "1 minute"},   {AppLocale::ja, 1, "1分"},
        {AppLocale::zhHant, 1, "1 分鐘"}, {AppLocale::en, 1, "1 minute"},
        {AppLocale::de, 5, "5 Minuten"},
    };
    for (const ReadCase &c : cases) {
        if (!translationSourceFor(c.locale))
            continue;
        EXPECT_EQ(programTexts(c.locale)->timeUnits().minutes(c.count), q(c.minutes))
            << c.locale.tag().toStdString() << " " << c.count;
    }
    if (translationSourceFor(AppLocale::cs)) {
        EXPECT_EQ(programTexts(AppLocale::cs)->timeUnits().hours(3), q("3 hodiny"));
    }
    if (translationSourceFor(AppLocale::ru)) {
        EXPECT_EQ(programTexts(AppLocale::ru)->timeUnits().hours(5), q("5 часов"));
    }
}

TEST(TranslatedTextsTest, HoursCarryExactlyTheFormsOfTheirLanguagesCldrRules)
{
    forEachCompiledLanguage([](const LanguageRow &row, const AppTranslations &texts) {
        const qint64 n = 7;
        const PluralForms forms = texts.pluralForms(CountText::hours, n);
        QStringList expected;
        for (const Form &form : row.hours) {
            expected.append(QLatin1String(form.name));
            EXPECT_EQ(formNamed(forms, QLatin1String(form.name)), withCount(form.text, n))
                << form.name;
        }
        EXPECT_EQ(carriedForms(forms), expected);
        QStringList cldr;
        for (PluralCategory category : cldrPluralCategories(row.locale.tag()))
            cldr.append(QLatin1String(pluralFormNames[int(category)]));
        EXPECT_EQ(carriedForms(forms), cldr);
    });
}

// The other five count texts carry the same forms as hours, built the same way: a form for a
// single number may be a fixed text (the one form spells 1 in digits; Arabic's one and two are
// words, its zero form the digit 0); every other form puts the digits first and then the unit,
// after a blank except in Japanese and Korean.
TEST(TranslatedTextsTest, EveryCountTextFollowsThePatternOfHours)
{
    const CountText others[] = {CountText::minutes, CountText::days, CountText::weeks,
                                CountText::months, CountText::years};
    forEachCompiledLanguage([&](const LanguageRow &row, const AppTranslations &texts) {
        const qint64 n = 37;
        const QStringList hoursForms = carriedForms(texts.pluralForms(CountText::hours, n));
        const bool joined = row.locale == AppLocale::ja || row.locale == AppLocale::ko;
        const QString digits = QString::number(n) + (joined ? QString() : QStringLiteral(" "));
        for (CountText key : others) {
            SCOPED_TRACE(countTextPaths[int(key)]);
            const PluralForms forms = texts.pluralForms(key, n);
            EXPECT_EQ(carriedForms(forms), hoursForms);
            for (const QString &name : hoursForms) {
                const QString form = *formNamed(forms, name);
                const auto single = cldrSingleNumberOf(row.locale.tag(), categoryNamed(name));
                if (!single) {
                    EXPECT_TRUE(form.startsWith(digits)) << form.toStdString();
                    EXPECT_FALSE(form.mid(digits.size()).front().isSpace()) << form.toStdString();
                } else if (row.locale == AppLocale::ar && *single != 0) {
                    EXPECT_FALSE(form.contains(QString::number(*single))) << form.toStdString();
                } else {
                    const QString number = QString::number(*single);
                    EXPECT_TRUE(form.startsWith(joined ? number : number + QStringLiteral(" ")))
                        << form.toStdString();
                }
            }
        }
    });
}

TEST(TranslatedTextsTest, TheTrayShowsTheProductByNameAndDialogsSayClearAndCancel)
{
    forEachCompiledLanguage([](const LanguageRow &row, const AppTranslations &texts) {
        EXPECT_EQ(texts.tray().showApp(), q(row.showApp));
        EXPECT_EQ(texts.hotkeyNames().showApp(), q(row.showApp));
        EXPECT_EQ(texts.clearDialog().clearPrefix(), q(row.clearPrefix));
        EXPECT_EQ(texts.common().cancel(), q(row.cancel));
        EXPECT_EQ(texts.appName(), QStringLiteral("Ostrel"));
    });
}

TEST(TranslatedTextsTest, JapaneseAttachesItsParticlesToTheProductName)
{
    if (!translationSourceFor(AppLocale::ja))
        GTEST_SKIP() << "no Japanese source";
    const auto japanese = programTexts(AppLocale::ja);
    EXPECT_EQ(japanese->aboutPage().about(), q("Ostrelについて"));
    EXPECT_EQ(japanese->tray().showApp(), q("Ostrelを表示"));
}

// Which texts are worded alike, by language. A null text means "apart, wording not fixed".
struct AlikeRow {
    AppLocale locale;
    bool systemAlike;
    bool applicationAlike;
    const char *application;  // when apart and fixed: application, then app
    const char *app;
    bool fileAlike;
    const char *file;  // when alike and fixed
};

TEST(TranslatedTextsTest, TextsWordedAlikeAndApartAsEachLanguageHasThem)
{
    const AlikeRow rows[] = {
        {AppLocale::ar, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::cs, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::de, true, false, "Anwendung", "App", false, nullptr},
        {AppLocale::el, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::es, true, false, nullptr, nullptr, false, nullptr},
        {AppLocale::fi, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::fr, true, false, "Application", "Appli", false, nullptr},
        {AppLocale::id, true, true, nullptr, nullptr, true, nullptr},
        {AppLocale::it, true, false, nullptr, nullptr, true, "File"},
        {AppLocale::ja, true, false, nullptr, nullptr, true, nullptr},
        {AppLocale::ko, true, false, nullptr, nullptr, true, nullptr},
        {AppLocale::nl, true, false, nullptr, nullptr, false, nullptr},
        {AppLocale::pl, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::pt, true, false, nullptr, nullptr, false, nullptr},
        {AppLocale::ro, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::ru, false, true, nullptr, nullptr, false, nullptr},
        {AppLocale::sv, true, false, "Program", "App", false, nullptr},
        {AppLocale::tr, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::uk, true, true, nullptr, nullptr, false, nullptr},
        {AppLocale::zhHans, true, true, nullptr, nullptr, true, nullptr},
        {AppLocale::zhHant, true, false, "應用程式", "應用", true, nullptr},
    };
    for (const AlikeRow &row : rows) {
        if (!translationSourceFor(row.locale))
            continue;
        SCOPED_TRACE(row.locale.tag().toStdString());
        const auto programs = programTexts(row.locale);
        const AppTranslations &texts = *programs;
        const SettingsPageTexts &settings = texts.settingsPage();
        const QString themeSystem = settings.themeModes().themeSystem();
        const QString languageSystem = settings.languageOptions().languageSystem();
        if (row.systemAlike) {
            EXPECT_EQ(themeSystem, languageSystem);
        } else {
            EXPECT_EQ(themeSystem, q("Системная"));
            EXPECT_EQ(languageSystem, q("Системный"));
        }
        const QString application = settings.sectionTitles().application();
        const QString app = texts.mainWindow().app();
        if (row.applicationAlike) {
            EXPECT_EQ(application, app);
        } else {
            EXPECT_NE(application, app);
        }
        if (row.application) {
            EXPECT_EQ(application, q(row.application));
            EXPECT_EQ(app, q(row.app));
        }
        const QString file = texts.mainWindow().file();
        const QString files = texts.mainWindow().typeFiles();
        if (row.fileAlike) {
            EXPECT_EQ(file, files);
        } else {
            EXPECT_NE(file, files);
        }
        if (row.file) {
            EXPECT_EQ(file, q(row.file));
        }
    }
}

TEST(TranslatedTextsTest, NoTranslatedTextFallsBackToEnglishWhereEnglishWouldBeWrong)
{
    // Texts that no language words as English does; a source that lacks one, or copies the
    // English, shows up here.
    const PlainText keys[] = {PlainText::settings, PlainText::favorites, PlainText::deleteItem,
                              PlainText::cannotBeUndone, PlainText::welcomeTitle,
                              PlainText::copyPasteTip, PlainText::searchTip,
                              PlainText::dropFilesHint, PlainText::aboutDescription};
    const AppTranslations english;
    forEachCompiledLanguage([&](const LanguageRow &, const AppTranslations &texts) {
        for (PlainText key : keys)
            EXPECT_NE(texts.text(key), english.text(key)) << plainTextPaths[int(key)];
    });
}

}  // namespace
}  // namespace ostrel
