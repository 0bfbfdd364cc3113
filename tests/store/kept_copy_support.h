#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace quarn::test {

// The bytes of the copy that one recovery kept beside its box, read from the file that its
// warnings name; none unless the warnings are exactly those of one cut: "Recovering corrupted
// box." and the line that names the copy.
inline std::optional<QByteArray> keptCutOf(const QStringList &warnings)
{
    static const QRegularExpression named(
        QStringLiteral("^Kept the cut bytes of the box in \"(.*\\.kept-\\d{8}-\\d{6}(-\\d+)?\\.bin)\"\\.$"));
    if (warnings.size() != 2 || warnings[0] != QLatin1String("Recovering corrupted box."))
        return std::nullopt;
    const QRegularExpressionMatch match = named.match(warnings[1]);
    if (!match.hasMatch())
        return std::nullopt;
    QFile file(match.captured(1));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}  // namespace quarn::test
