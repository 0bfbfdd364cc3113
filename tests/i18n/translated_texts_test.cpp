// The telling texts of the 21 translated languages, as the program builds them: every
// language but English and German with the simple plural rule that start-up installs, German
// with the runtime's own. A language is checked once its translation source is compiled in.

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
    const char *hoursOne;
    const char *hoursOther;                // with {n}
    std::vector<Form> hoursFurther;        // carried, never chosen except zero
    const char *showApp;
    const char *clearPrefix;
    const char *cancel;
};

const std::vector<LanguageRow> &languages()
{
    static const std::vector<LanguageRow> rows = {
        {AppLocale::ar, "العربية", "الإصدار: ", "ساعة واحدة", "{n} ساعة",
         {{"zero", "0 ساعة"}, {"two", "ساعتان"}, {"few", "{n} ساعات"}, {"many", "{n} ساعة"}},
         "إظهار Ostrel", "مسح:", "إلغاء"},
        {AppLocale::cs, "Čeština", "Verze: ", "1 hodina", "{n} hodin", {{"few", "{n} hodiny"}},
         "Zobrazit Ostrel", "Vymazat:", "Zrušit"},
        {AppLocale::de, "Deutsch", "Version: ", "1 Stunde", "{n} Stunden", {}, "Ostrel anzeigen",
         "Löschen:", "Abbrechen"},
        {AppLocale::el, "Ελληνικά", "Έκδοση: ", "1 ώρα", "{n} ώρες", {}, "Εμφάνιση Ostrel",
         "Εκκαθάριση:", "Ακύρωση"},
        {AppLocale::es, "Español", "Versión: ", "1 hora", "{n} horas", {}, "Mostrar Ostrel",
         "Borrar:", "Cancelar"},
        {AppLocale::fi, "Suomi", "Versio: ", "1 tunti", "{n} tuntia", {}, "Näytä Ostrel",
         "Tyhjennä:", "Peruuta"},
        {AppLocale::fr, "Français", "Version : ", "1 heure", "{n} heures", {}, "Afficher Ostrel",
         "Effacer :", "Annuler"},
        {AppLocale::id, "Indonesian", "Versi: ", "1 jam", "{n} jam", {}, "Tampilkan Ostrel",
         "Bersihkan:", "Batal"},
        {AppLocale::it, "Italiano", "Versione: ", "1 ora", "{n} ore", {}, "Mostra Ostrel",
         "Cancella:", "Annulla"},
        {AppLocale::ja, "日本語", "バージョン: ", "1時間", "{n}時間", {}, "Ostrelを表示", "クリア:",
         "キャンセル"},
        {AppLocale::ko, "한국어", "버전: ", "1시간", "{n}시간", {}, "Ostrel 표시", "지우기:", "취소"},
        {AppLocale::nl, "Nederlands", "Versie: ", "1 uur", "{n} uur", {}, "Ostrel tonen", "Wissen:",
         "Annuleren"},
        {AppLocale::pl, "Polski", "Wersja: ", "1 godzina", "{n} godziny",
         {{"few", "{n} godziny"}, {"many", "{n} godzin"}}, "Pokaż Ostrel", "Wyczyść:", "Anuluj"},
        {AppLocale::pt, "Português", "Versão: ", "1 hora", "{n} horas", {}, "Mostrar Ostrel",
         "Limpar:", "Cancelar"},
        {AppLocale::ro, "Română", "Versiune: ", "1 oră", "{n} de ore", {{"few", "{n} ore"}},
         "Afișează Ostrel", "Curăță:", "Anulează"},
        {AppLocale::ru, "Русский", "Версия: ", "1 час", "{n} часа",
         {{"few", "{n} часа"}, {"many", "{n} часов"}}, "Показать Ostrel", "Очистить:", "Отмена"},
        {AppLocale::sv, "Svenska", "Version: ", "1 timme", "{n} timmar", {}, "Visa Ostrel", "Rensa:",
         "Avbryt"},
        {AppLocale::tr, "Türkçe", "Sürüm: ", "1 saat", "{n} saat", {}, "Ostrel'i göster",
         "Temizle:", "İptal"},
        {AppLocale::uk, "Українська", "Версія: ", "1 година", "{n} години",
         {{"few", "{n} години"}, {"many", "{n} годин"}}, "Показати Ostrel", "Очистити:",
         "Скасувати"},
        {AppLocale::zhHans, "简体中文", "版本：", "1 小时", "{n} 小时", {}, "显示 Ostrel", "清除:",
         "取消"},
        {AppLocale::zhHant, "繁體中文", "版本：", "1 小時", "{n} 小時", {}, "顯示 Ostrel", "清除:",
         "取消"},
    };
    return rows;
}

// The texts as the program holds them after start-up.
LocaleTranslations programTexts(AppLocale locale)
{
    return LocaleTranslations(locale, locale == AppLocale::de ? std::optional<PluralRule>()
                                                              : std::optional<PluralRule>(simplePluralRule));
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
        check(row, programTexts(row.locale));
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

TEST(TranslatedTextsTest, HoursTakeTheOneFormForOneTheZeroFormWhereCarriedAndOtherwiseTheOtherForm)
{
    const qint64 counts[] = {0, 1, 2, 3, 5, 11, 22, 101};
    forEachCompiledLanguage([&](const LanguageRow &row, const AppTranslations &texts) {
        std::optional<QString> zero;
        for (const Form &form : row.hoursFurther)
            if (form.name == std::string_view("zero"))
                zero = q(form.text);
        for (qint64 n : counts) {
            QString expected = withCount(row.hoursOther, n);
            if (n == 1)
                expected = q(row.hoursOne);
            else if (n == 0 && zero)
                expected = *zero;
            EXPECT_EQ(texts.timeUnits().hours(n), expected) << "count " << n;
        }
    });
}

TEST(TranslatedTextsTest, HoursCarryExactlyTheFormsOfTheirLanguage)
{
    forEachCompiledLanguage([](const LanguageRow &row, const AppTranslations &texts) {
        const qint64 n = 7;
        const PluralForms forms = texts.pluralForms(CountText::hours, n);
        QStringList expected{QStringLiteral("one"), QStringLiteral("other")};
        EXPECT_EQ(forms.one, q(row.hoursOne));
        EXPECT_EQ(forms.other, withCount(row.hoursOther, n));
        for (const Form &form : row.hoursFurther) {
            expected.append(QLatin1String(form.name));
            EXPECT_EQ(formNamed(forms, QLatin1String(form.name)), withCount(form.text, n))
                << form.name;
        }
        QStringList carried = carriedForms(forms);
        carried.sort();
        expected.sort();
        EXPECT_EQ(carried, expected);
    });
}

// The other five count texts carry the same forms as hours, built the same way: the one form
// spells 1 in digits (Arabic: fixed words, its zero form the digit 0), the forms that show a
// count put the digits first and then the unit, after a blank except in Japanese and Korean.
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
            for (const std::optional<QString> *counted : {&forms.few, &forms.many, &forms.other}) {
                if (!*counted)
                    continue;
                EXPECT_TRUE((*counted)->startsWith(digits)) << (*counted)->toStdString();
                EXPECT_FALSE((*counted)->mid(digits.size()).front().isSpace())
                    << (*counted)->toStdString();
            }
            ASSERT_TRUE(forms.one);
            if (row.locale == AppLocale::ar) {
                EXPECT_FALSE(forms.one->contains(QLatin1Char('1')));
                EXPECT_FALSE(forms.two->contains(QLatin1Char('2')));
                EXPECT_TRUE(forms.zero->startsWith(QStringLiteral("0 ")));
            } else {
                EXPECT_TRUE(forms.one->startsWith(joined ? QStringLiteral("1") : QStringLiteral("1 ")))
                    << forms.one->toStdString();
            }
            // Through the rule: 1 is the one form, any other count shows the count.
            EXPECT_EQ(texts.countText(key, 1), *forms.one);
            EXPECT_TRUE(texts.countText(key, 22).startsWith(QStringLiteral("22")));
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
    const LocaleTranslations japanese = programTexts(AppLocale::ja);
    EXPECT_EQ(japanese.aboutPage().about(), q("Ostrelについて"));
    EXPECT_EQ(japanese.tray().showApp(), q("Ostrelを表示"));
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
        const LocaleTranslations texts = programTexts(row.locale);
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
