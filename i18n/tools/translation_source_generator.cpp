// Compiles the translation sources (assets/i18n/<tag>.json) into C++ tables.
//
//   translation_source_generator <output.cpp> <tag>=<source.json>...
//
// English comes first. Every source must be valid UTF-8 and JSON and hold every text of the
// catalogue; a count text holds exactly the plural forms of its language's CLDR cardinal rules
// (from ICU), each form that stands for more than one number showing the count; no plain text
// holds a placeholder; a text that names the product in English names it as often, unchanged.
// Each fault is reported as "<file>: <key>: <what>", and any fault fails the build with no
// output written.

#include "i18n/plural_rule.h"
#include "i18n/text_keys.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

using namespace ostrel;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

const QString productName = QStringLiteral("Ostrel");

// The plural forms each language's count texts carry, all of them and no other: the categories
// of the language's CLDR cardinal rules.
QStringList carriedForms(const QString &tag)
{
    QStringList out;
    for (PluralCategory category : cldrPluralCategories(tag))
        out.append(QLatin1String(pluralFormNames[int(category)]));
    return out;
}

// A form that stands for more than one number must show the count; only a form for a single
// number ("one" of English, "zero", "one" and "two" of Arabic) may be a fixed text.
bool formShowsCount(const QString &tag, const QString &form)
{
    for (int i = 0; i < pluralFormCount; ++i)
        if (form == QLatin1String(pluralFormNames[i]))
            return !cldrSingleNumberOf(tag, PluralCategory(i));
    return true;
}

// "{n}", "{count}", "%1", "%L1", "%n": what a formatter would replace.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{[^{}]*\}|%L?[0-9]|%n)"));
    return pattern;
}

// The byte offset of the first byte that is not well-formed UTF-8 (overlong forms, surrogates
// and code points past U+10FFFF included), or none.
std::optional<qsizetype> invalidUtf8At(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = p[i];
        int length = 0;
        char32_t minimum = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, value = c & 0x07;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return i;
        i += length;
    }
    return std::nullopt;
}

int lineAt(const QByteArray &bytes, qsizetype offset)
{
    return int(bytes.left(offset).count('\n')) + 1;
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

// One source, checked and compiled. Faults are appended to `faults`; the English texts (null
// while English itself is compiled) are what the product-name check compares against.
class SourceCompiler {
public:
    SourceCompiler(QString tag, QString fileName, QStringList *faults,
                   const QHash<QString, QString> *english)
        : m_tag(std::move(tag)), m_fileName(std::move(fileName)), m_faults(faults), m_english(english)
    {
    }

    QByteArray compile(int index);
    // The plain texts read, by path: English's serve the later sources' checks.
    const QHash<QString, QString> &plainTexts() const { return m_plainTexts; }

private:
    void fault(const QString &key, const QString &what)
    {
        m_faults->append(m_fileName + QStringLiteral(": ") + key + QStringLiteral(": ") + what);
    }
    void checkPlain(const QString &path, const QString &text);
    QByteArray compileCount(const QString &path, const std::optional<QJsonValue> &value);

    QString m_tag;
    QString m_fileName;
    QStringList *m_faults;
    const QHash<QString, QString> *m_english;
    QHash<QString, QString> m_plainTexts;
};

void SourceCompiler::checkPlain(const QString &path, const QString &text)
{
    if (text.trimmed().isEmpty())
        fault(path, QStringLiteral("empty text"));
    const QRegularExpressionMatch placeholder = placeholderPattern().match(text);
    if (placeholder.hasMatch())
        fault(path, QStringLiteral("placeholder ") + placeholder.captured()
                        + QStringLiteral(" in a plain text"));
    if (path == QLatin1String("appName") && text != productName)
        fault(path, QStringLiteral("must be the product name \"") + productName
                        + QStringLiteral("\" unchanged"));
    if (m_english) {
        const qsizetype expected = m_english->value(path).count(productName);
        if (expected > 0 && text.count(productName) != expected)
            fault(path, QStringLiteral("must name the product \"") + productName
                            + QStringLiteral("\" unchanged, as often as English does (%1)").arg(expected));
    }
}

QByteArray SourceCompiler::compileCount(const QString &path, const std::optional<QJsonValue> &value)
{
    QByteArray out = "        {{{";
    if (!value) {
        for (int i = 0; i < pluralFormCount; ++i)
            out += "{}, ";
        return out + "}}},  // " + path.toLatin1() + "\n";
    }
    if (!value->isObject()) {
        fault(path, QStringLiteral("is not an object of plural forms"));
        return {};
    }
    QJsonObject forms = value->toObject();
    const QStringList carried = carriedForms(m_tag);
    for (const QString &form : carried)
        if (!forms.contains(form))
            fault(path, QStringLiteral("lacks the plural form ") + form + QStringLiteral(" (")
                            + m_tag + QStringLiteral(" carries ") + carried.join(QStringLiteral(", "))
                            + QLatin1Char(')'));
    for (const char *name : pluralFormNames) {
        const QString form = QString::fromLatin1(name);
        const QJsonValue text = forms.take(form);
        const QString formPath = path + QLatin1Char('.') + form;
        if (text.isUndefined()) {
            out += "{}, ";
            continue;
        }
        if (!text.isString()) {
            fault(formPath, QStringLiteral("is not a text"));
            out += "{}, ";
            continue;
        }
        if (!carried.contains(form))
            fault(formPath, QStringLiteral("is not a plural form of ") + m_tag + QStringLiteral(" (it carries ")
                                + carried.join(QStringLiteral(", ")) + QLatin1Char(')'));
        const QString body = text.toString();
        QString rest = body;
        rest.remove(QLatin1String(countPlaceholder));
        const QRegularExpressionMatch other = placeholderPattern().match(rest);
        if (other.hasMatch())
            fault(formPath, QStringLiteral("placeholder ") + other.captured()
                                + QStringLiteral(" where only ") + QLatin1String(countPlaceholder)
                                + QStringLiteral(" may stand"));
        if (formShowsCount(m_tag, form) && !body.contains(QLatin1String(countPlaceholder)))
            fault(formPath, QStringLiteral("stands for more than one number in ") + m_tag
                                + QStringLiteral(" and must show the count as ")
                                + QLatin1String(countPlaceholder));
        out += literal(body) + ", ";
    }
    if (!forms.isEmpty())
        fault(path, QStringLiteral("holds unknown plural forms: ") + forms.keys().join(QStringLiteral(", ")));
    return out + "}}},  // " + path.toLatin1() + "\n";
}

QByteArray SourceCompiler::compile(int index)
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_faults->append(m_fileName + QStringLiteral(": ") + file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (const auto offset = invalidUtf8At(bytes)) {
        m_faults->append(m_fileName + QStringLiteral(": line %1 (byte %2): not valid UTF-8")
                                          .arg(lineAt(bytes, *offset))
                                          .arg(*offset));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        m_faults->append(m_fileName + QStringLiteral(": line %1: not valid JSON: %2")
                                          .arg(lineAt(bytes, error.offset))
                                          .arg(error.errorString()));
        return {};
    }
    if (!document.isObject()) {
        m_faults->append(m_fileName + QStringLiteral(": not a JSON object"));
        return {};
    }

    QSet<QString> countPaths;
    for (const char *path : countTextPaths)
        countPaths.insert(QString::fromLatin1(path));
    QHash<QString, QJsonValue> values;
    flatten(document.object(), QString(), countPaths, &values);

    auto take = [&](const QString &key) -> std::optional<QJsonValue> {
        if (!values.contains(key)) {
            fault(key, QStringLiteral("missing"));
            return std::nullopt;
        }
        return values.take(key);
    };

    QByteArray out = "const TranslationSource source" + QByteArray::number(index) + "{\n    "
                     + literal(m_tag) + ",\n    {{\n";
    for (const char *name : plainTextPaths) {
        const QString path = QString::fromLatin1(name);
        const auto value = take(path);
        if (value && !value->isString())
            fault(path, QStringLiteral("is not a text"));
        const bool text = value && value->isString();
        if (text) {
            m_plainTexts.insert(path, value->toString());
            checkPlain(path, value->toString());
        }
        out += "        " + (text ? literal(value->toString()) : QByteArray("{}")) + ",  // "
               + name + "\n";
    }
    out += "    }},\n    {{\n";
    for (const char *name : countTextPaths) {
        const QString path = QString::fromLatin1(name);
        out += compileCount(path, take(path));
    }
    out += "    }},\n};\n\n";
    QStringList unknown = values.keys();
    unknown.sort();
    for (const QString &key : unknown)
        fault(key, QStringLiteral("not a key of the catalogue"));
    return out;
}

// Returns the faults found; the output is written only when there are none.
QStringList run(const QStringList &arguments)
{
    if (arguments.size() < 2)
        fail(QStringLiteral("usage: translation_source_generator <output.cpp> <tag>=<source.json>..."));
    QByteArray out =
        "// Generated from the translation sources by translation_source_generator. Do not edit.\n"
        "#include \"i18n/translation_sources.h\"\n\nnamespace ostrel {\n\nnamespace {\n\n";
    QByteArray list;
    QStringList faults;
    QHash<QString, QString> english;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const qsizetype equals = arguments[i].indexOf(QLatin1Char('='));
        if (equals <= 0)
            fail(QStringLiteral("not <tag>=<source.json>: ") + arguments[i]);
        const QString tag = arguments[i].left(equals);
        if (i == 1 && tag != QLatin1String("en"))
            fail(QStringLiteral("the English source must come first"));
        SourceCompiler source(tag, arguments[i].mid(equals + 1), &faults, i == 1 ? nullptr : &english);
        out += source.compile(int(i));
        if (i == 1)
            english = source.plainTexts();
        list += "&source" + QByteArray::number(i) + ", ";
    }
    if (!faults.isEmpty())
        return faults;
    out += "}  // namespace\n\nstd::span<const TranslationSource *const> translationSources()\n{\n"
           "    static const TranslationSource *const all[] = {" + list + "};\n"
           "    return all;\n}\n\n}  // namespace ostrel\n";

    QSaveFile output(arguments[0]);
    if (!output.open(QIODevice::WriteOnly) || output.write(out) != out.size() || !output.commit())
        fail(arguments[0] + QStringLiteral(": ") + output.errorString());
    return {};
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        const QStringList faults = run(QCoreApplication::arguments().mid(1));
        for (const QString &fault : faults)
            std::fprintf(stderr, "translation_source_generator: %s\n", fault.toUtf8().constData());
        return faults.isEmpty() ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "translation_source_generator: %s\n", e.what());
        return 1;
    }
}
