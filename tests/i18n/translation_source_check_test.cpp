// The build-time check of the translation sources: the generator run on a real source that a
// case damages in one way must fail, naming the file and the key.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace ostrel {
namespace {

const QString sourceDir = QStringLiteral(OSTREL_SOURCE_DIR "/assets/i18n");

QByteArray readSource(const QString &tag)
{
    QFile file(sourceDir + QLatin1Char('/') + tag + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << tag.toStdString();
    return file.readAll();
}

struct Outcome {
    int exitCode = -1;
    QString errors;
    bool wroteOutput = false;
};

// Runs the generator over English and `bytes` as the source of `tag`.
Outcome generate(const QString &tag, const QByteArray &bytes)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString source = dir.filePath(tag + QStringLiteral(".json"));
    QFile file(source);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString output = dir.filePath(QStringLiteral("translation_sources.cpp"));

    QProcess generator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    generator.setProcessEnvironment(environment);
    generator.start(QStringLiteral(OSTREL_TRANSLATION_SOURCE_GENERATOR),
                    {output, QStringLiteral("en=") + sourceDir + QStringLiteral("/en.json"),
                     tag + QLatin1Char('=') + source});
    EXPECT_TRUE(generator.waitForFinished(120000));
    return {generator.exitCode(), QString::fromUtf8(generator.readAllStandardError()),
            QFile::exists(output)};
}

using Edit = std::function<void(QJsonObject &)>;

// Edits one section (or a section's section) of a source in place.
void inSection(QJsonObject &root, const QStringList &path, const Edit &edit)
{
    if (path.isEmpty()) {
        edit(root);
        return;
    }
    QJsonObject section = root.value(path.first()).toObject();
    inSection(section, path.mid(1), edit);
    root.insert(path.first(), section);
}

QByteArray edited(const QString &tag, const QStringList &section, const Edit &edit)
{
    QJsonObject root = QJsonDocument::fromJson(readSource(tag)).object();
    inSection(root, section, edit);
    return QJsonDocument(root).toJson();
}

TEST(TranslationSourceCheckTest, AnUntouchedSourcePasses)
{
    const Outcome outcome = generate(QStringLiteral("de"), readSource(QStringLiteral("de")));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.wroteOutput);
}

struct FaultCase {
    const char *name;
    const char *tag;
    QByteArray bytes;
    const char *expected;  // the line the generator prints, after the file name
};

TEST(TranslationSourceCheckTest, EachFaultFailsNamingTheFileAndTheKey)
{
    const auto set = [](const char *key, QJsonValue value) {
        return [=](QJsonObject &o) { o.insert(QLatin1String(key), value); };
    };
    const auto remove = [](const char *key) {
        return [=](QJsonObject &o) { o.remove(QLatin1String(key)); };
    };
    const QStringList mainWindow{QStringLiteral("mainWindow")};
    const QStringList timeUnits{QStringLiteral("timeUnits")};
    const QStringList hours{QStringLiteral("timeUnits"), QStringLiteral("hours")};

    QByteArray brokenUtf8 = readSource(QStringLiteral("ja"));
    brokenUtf8.replace(QString::fromUtf8("キャンセル").toUtf8(), QByteArray("\xE3\x82"));
    QByteArray brokenJson = readSource(QStringLiteral("it"));
    brokenJson.replace("\"Annulla\",", "\"Annulla\"");

    const FaultCase cases[] = {
        {"missing key", "de", edited(QStringLiteral("de"), mainWindow, remove("copy")),
         "mainWindow.copy: missing"},
        {"missing count text", "de", edited(QStringLiteral("de"), timeUnits, remove("weeks")),
         "timeUnits.weeks: missing"},
        {"placeholder in a plain text", "de",
         edited(QStringLiteral("de"), mainWindow, set("noItems", QStringLiteral("Keine {n} Einträge"))),
         "mainWindow.noItems: placeholder {n} in a plain text"},
        {"numbered placeholder in the version label", "fr",
         edited(QStringLiteral("fr"), {QStringLiteral("aboutPage")},
                set("versionLabel", QStringLiteral("Version %1"))),
         "aboutPage.versionLabel: placeholder %1 in a plain text"},
        {"product name changed", "fi",
         edited(QStringLiteral("fi"), {QStringLiteral("tray")}, set("showApp", QStringLiteral("Näytä OSTREL"))),
         "tray.showApp: must name the product \"Ostrel\" unchanged"},
        {"product name dropped once", "de",
         edited(QStringLiteral("de"), {QStringLiteral("sampleTips")},
                set("dropFilesHint", QStringLiteral("Ziehen Sie Dateien auf Ostrel."))),
         "sampleTips.dropFilesHint: must name the product \"Ostrel\" unchanged"},
        {"product name translated", "el", edited(QStringLiteral("el"), {}, set("appName", QStringLiteral("Όστρελ"))),
         "appName: must be the product name \"Ostrel\" unchanged"},
        {"form its language lacks", "cs", edited(QStringLiteral("cs"), hours, remove("few")),
         "timeUnits.hours: lacks the plural form few (cs carries one, few, many, other)"},
        {"form only for fractions missing", "ru",
         edited(QStringLiteral("ru"), hours, remove("other")),
         "timeUnits.hours: lacks the plural form other (ru carries one, few, many, other)"},
        {"form for millions missing", "fr", edited(QStringLiteral("fr"), hours, remove("many")),
         "timeUnits.hours: lacks the plural form many (fr carries one, many, other)"},
        {"form of another language", "de",
         edited(QStringLiteral("de"), hours, set("few", QStringLiteral("{n} Stunden"))),
         "timeUnits.hours.few: is not a plural form of de"},
        {"one form where the language has none", "ja",
         edited(QStringLiteral("ja"), hours, set("one", QString::fromUtf8("1時間"))),
         "timeUnits.hours.one: is not a plural form of ja (it carries other)"},
        {"count form without the count", "ar",
         edited(QStringLiteral("ar"), hours, set("other", QString::fromUtf8("ساعة"))),
         "timeUnits.hours.other: stands for more than one number in ar and must show the count as {n}"},
        // Russian "one" is also 21, 31, 101: "1 час" would read "1 час" for 21 hours.
        {"one form fixed where it covers more than one number", "ru",
         edited(QStringLiteral("ru"), hours, set("one", QString::fromUtf8("1 час"))),
         "timeUnits.hours.one: stands for more than one number in ru and must show the count as {n}"},
        {"French one fixed although it covers 0 and 1", "fr",
         edited(QStringLiteral("fr"), hours, set("one", QStringLiteral("1 heure"))),
         "timeUnits.hours.one: stands for more than one number in fr"},
        {"count form with another placeholder", "es",
         edited(QStringLiteral("es"), hours, set("other", QStringLiteral("{count} horas"))),
         "timeUnits.hours.other: placeholder {count} where only {n} may stand"},
        {"text of the wrong kind", "it", edited(QStringLiteral("it"), mainWindow, set("copy", 3)),
         "mainWindow.copy: is not a text"},
        {"empty text", "id", edited(QStringLiteral("id"), mainWindow, set("share", QString())),
         "mainWindow.share: empty text"},
        {"unknown key", "ja", edited(QStringLiteral("ja"), mainWindow, set("paste", QStringLiteral("x"))),
         "mainWindow.paste: not a key of the catalogue"},
        {"invalid UTF-8", "ja", brokenUtf8, "not valid UTF-8"},
        {"invalid JSON", "it", brokenJson, "not valid JSON"},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = generate(QLatin1String(c.tag), c.bytes);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_FALSE(outcome.wroteOutput);
        const QString fileName = QLatin1String(c.tag) + QStringLiteral(".json: ");
        EXPECT_TRUE(outcome.errors.contains(fileName)) << outcome.errors.toStdString();
        EXPECT_TRUE(outcome.errors.contains(QString::fromUtf8(c.expected)))
            << outcome.errors.toStdString();
    }
}

}  // namespace
}  // namespace ostrel
