#include "locale_tag.h"

#include <QHash>
#include <QRegularExpression>

namespace ostrel {

namespace {

// The deprecated language subtags of the IANA language subtag registry that have a preferred
// value: the five two-letter ones, then 73 three-letter ones.
const QHash<QString, QString> &deprecatedLanguages()
{
    static const QHash<QString, QString> map = [] {
        const char *const pairs[][2] = {
            {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},
            {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"},
            {"bjd", "drl"}, {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"},
            {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"},
            {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"},
            {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
            {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"},
            {"kxe", "tvd"}, {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"},
            {"meg", "cir"}, {"mst", "mry"}, {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"},
            {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"}, {"pcr", "adx"},
            {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"},
            {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
            {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"},
            {"tne", "kak"}, {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"},
            {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"},
            {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
        };
        QHash<QString, QString> m;
        for (const auto &pair : pairs)
            m.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return m;
    }();
    return map;
}

const QHash<QString, QString> &deprecatedRegions()
{
    static const QHash<QString, QString> map{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return map;
}

std::optional<QString> captured(const QRegularExpressionMatch &match, int plain, int bracketed)
{
    for (int group : {plain, bracketed})
        if (group > 0 && match.hasCaptured(group) && !match.captured(group).isEmpty())
            return match.captured(group);
    return std::nullopt;
}

bool isLetters(const QString &text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (QChar c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

bool isDigits(const QString &text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

QString LocaleParts::tag() const
{
    QStringList parts;
    for (const auto &part : {language, script, region})
        if (part)
            parts << *part;
    return parts.join(QLatin1Char('-'));
}

std::optional<LocaleParts> parseLocaleTag(const QString &tag)
{
    static const QRegularExpression grammar(QStringLiteral(
        "^(?:([a-z]{2,3})|\\[(.+)\\])"          // language: 1 plain, 2 bracketed
        "(?:[-_]([A-Za-z]{4}))?"                // script: 3
        "(?:[-_](?:([A-Z]{2}|[0-9]{3})|\\[(.+)\\]))?$"));  // region: 4 plain, 5 bracketed
    const QRegularExpressionMatch match = grammar.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    return LocaleParts{captured(match, 1, 2), captured(match, 3, 0), captured(match, 4, 5)};
}

LocaleParts systemLocaleParts(const QString &entry)
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    static const QRegularExpression encodingOrModifier(QStringLiteral("[.@]"));
    // A POSIX locale may carry an encoding or a modifier ("de_DE.UTF-8@euro").
    QString text = entry;
    if (const qsizetype cut = text.indexOf(encodingOrModifier); cut >= 0)
        text.truncate(cut);
    const QStringList subtags = text.split(separators, Qt::SkipEmptyParts);
    LocaleParts parts;
    if (subtags.isEmpty())
        return parts;
    parts.language = canonicalLanguageCode(subtags.first());
    for (qsizetype i = 1; i < subtags.size(); ++i) {
        const QString &subtag = subtags[i];
        if (!parts.script && !parts.region && isLetters(subtag, 4)) {
            parts.script = subtag;
        } else if (!parts.region && (isLetters(subtag, 2) || isDigits(subtag, 3))) {
            parts.region = canonicalRegionCode(subtag);
        } else {
            break;
        }
    }
    return parts;
}

QString canonicalLanguageCode(const QString &language)
{
    return deprecatedLanguages().value(language, language);
}

QString canonicalRegionCode(const QString &region)
{
    return deprecatedRegions().value(region, region);
}

}  // namespace ostrel
