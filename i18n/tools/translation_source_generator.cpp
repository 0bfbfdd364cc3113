// Compiles the translation sources (assets/i18n/<tag>.json) into C++ tables.
//
//   translation_source_generator <output.cpp> <tag>=<source.json>...
//
// English comes first and must hold every text. Any source fails the build when it holds a key
// the catalogue does not know, a value of the wrong kind, or a plural form of no known name.

#include "i18n/text_keys.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace ostrel;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Every leaf of the source as "section.key" -> value; objects holding plural forms are leaves.
void flatten(const QJsonObject &object, const QString &prefix, const QSet<QString> &countPaths,
             QHash<QString, QJsonValue> *out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString path = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it.value().isObject() && !countPaths.contains(path))
            flatten(it.value().toObject(), path, countPaths, out);
        else
            out->insert(path, it.value());
    }
}

// A C++ UTF-16 literal: printable ASCII as it stands, control characters as octal escapes,
// everything else as a universal character name, so that the output does not depend on the
// compiler's source encoding.
QByteArray literal(const QString &text)
{
    QByteArray out = "u\"";
    for (char32_t c : text.toUcs4()) {
        if (c == '"' || c == '\\')
            out += '\\' + QByteArray(1, char(c));
        else if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            out += '\\' + QByteArray::number(uint(c), 8).rightJustified(3, '0');
        else if (c <= 0xFFFF)
            out += QByteArray("\\u") + QByteArray::number(uint(c), 16).rightJustified(4, '0');
        else
            out += QByteArray("\\U") + QByteArray::number(uint(c), 16).rightJustified(8, '0');
    }
    return out + '"';
}

QByteArray compileSource(const QString &tag, const QString &fileName, int index, bool complete)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(fileName + QStringLiteral(": ") + file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(fileName + QStringLiteral(": not a JSON object: ") + error.errorString());

    QSet<QString> countPaths;
    for (const char *path : countTextPaths)
        countPaths.insert(QString::fromLatin1(path));
    QHash<QString, QJsonValue> values;
    flatten(document.object(), QString(), countPaths, &values);

    auto take = [&](const char *path) -> std::optional<QJsonValue> {
        const QString key = QString::fromLatin1(path);
        if (!values.contains(key)) {
            if (complete)
                fail(fileName + QStringLiteral(": missing text ") + key);
            return std::nullopt;
        }
        return values.take(key);
    };

    QByteArray out = "const TranslationSource source" + QByteArray::number(index) + "{\n    "
                     + literal(tag) + ",\n    {{\n";
    for (const char *path : plainTextPaths) {
        const auto value = take(path);
        if (value && !value->isString())
            fail(fileName + QStringLiteral(": ") + QLatin1String(path) + QStringLiteral(" is not a text"));
        out += "        " + (value ? literal(value->toString()) : QByteArray("{}")) + ",  // "
               + path + "\n";
    }
    out += "    }},\n    {{\n";
    for (const char *path : countTextPaths) {
        const auto value = take(path);
        if (value && !value->isObject())
            fail(fileName + QStringLiteral(": ") + QLatin1String(path)
                 + QStringLiteral(" is not an object of plural forms"));
        QJsonObject forms = value ? value->toObject() : QJsonObject();
        if (value && complete && (!forms.contains(QStringLiteral("one")) || !forms.contains(QStringLiteral("other"))))
            fail(fileName + QStringLiteral(": ") + QLatin1String(path)
                 + QStringLiteral(" needs the forms one and other"));
        out += "        {{{";
        for (const char *form : pluralFormNames) {
            const QJsonValue text = forms.take(QString::fromLatin1(form));
            if (!text.isUndefined() && !text.isString())
                fail(fileName + QStringLiteral(": ") + QLatin1String(path) + QLatin1Char('.')
                     + QLatin1String(form) + QStringLiteral(" is not a text"));
            out += (text.isString() ? literal(text.toString()) : QByteArray("{}")) + ", ";
        }
        if (!forms.isEmpty())
            fail(fileName + QStringLiteral(": ") + QLatin1String(path)
                 + QStringLiteral(" holds unknown plural forms: ") + forms.keys().join(QStringLiteral(", ")));
        out += "}}},  // " + QByteArray(path) + "\n";
    }
    out += "    }},\n};\n\n";
    if (!values.isEmpty()) {
        QStringList unknown = values.keys();
        unknown.sort();
        fail(fileName + QStringLiteral(": unknown keys: ") + unknown.join(QStringLiteral(", ")));
    }
    return out;
}

void run(const QStringList &arguments)
{
    if (arguments.size() < 2)
        fail(QStringLiteral("usage: translation_source_generator <output.cpp> <tag>=<source.json>..."));
    QByteArray out =
        "// Generated from the translation sources by translation_source_generator. Do not edit.\n"
        "#include \"i18n/translation_sources.h\"\n\nnamespace ostrel {\n\nnamespace {\n\n";
    QByteArray list;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const qsizetype equals = arguments[i].indexOf(QLatin1Char('='));
        if (equals <= 0)
            fail(QStringLiteral("not <tag>=<source.json>: ") + arguments[i]);
        const QString tag = arguments[i].left(equals);
        if (i == 1 && tag != QLatin1String("en"))
            fail(QStringLiteral("the English source must come first"));
        out += compileSource(tag, arguments[i].mid(equals + 1), int(i), i == 1);
        list += "&source" + QByteArray::number(i) + ", ";
    }
    out += "}  // namespace\n\nstd::span<const TranslationSource *const> translationSources()\n{\n"
           "    static const TranslationSource *const all[] = {" + list + "};\n"
           "    return all;\n}\n\n}  // namespace ostrel\n";

    QSaveFile output(arguments[0]);
    if (!output.open(QIODevice::WriteOnly) || output.write(out) != out.size() || !output.commit())
        fail(arguments[0] + QStringLiteral(": ") + output.errorString());
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        run(QCoreApplication::arguments().mid(1));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "translation_source_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
