#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace quarn::test {

// The line that names the copy of one recovery: the damaged spans, then the copy's path.
inline const QRegularExpression &keptLine()
{
    static const QRegularExpression named(QStringLiteral(
        "^Kept the damaged bytes of the box \\(((\\d+ bytes at \\d+)(, \\d+ bytes at \\d+)*)\\) in "
        "\"(.*\\.kept-\\d{8}-\\d{6}(-\\d+)?\\.bin)\"\\.$"));
    return named;
}

// The bytes of the copy that one recovery kept beside its box (its damaged spans back to
// back), read from the file that its warnings name; none unless the warnings are exactly
// those of one recovery: "Recovering corrupted box." and the line that names the copy.
inline std::optional<QByteArray> keptCutOf(const QStringList &warnings)
{
    if (warnings.size() != 2 || warnings[0] != QLatin1String("Recovering corrupted box."))
        return std::nullopt;
    const QRegularExpressionMatch match = keptLine().match(warnings[1]);
    if (!match.hasMatch())
        return std::nullopt;
    QFile file(match.captured(4));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}  // namespace quarn::test
