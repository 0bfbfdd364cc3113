#include "entry_text.h"

#include <QHashFunctions>

#include <algorithm>

namespace ostrel {

namespace {

bool fitsLatin1(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype n = text.size();
    // A block at a time: a text outside Latin-1 usually shows it in its first block.
    constexpr qsizetype block = 16;
    const auto fits = [units](qsizetype from, qsizetype to) {
        char16_t high = 0;
        for (qsizetype i = from; i < to; ++i)
            high |= units[i];
        return high <= 0xFF;
    };
    qsizetype i = 0;
    for (; i + block <= n; i += block)
        if (!fits(i, i + block))
            return false;
    return fits(i, n);
}

}  // namespace

EntryText::EntryText(const QString &text)
{
    if (fitsLatin1(text))
        m_text = text.toLatin1();
    else
        m_text = text;
}

EntryText EntryText::fromLatin1(QByteArray latin1)
{
    EntryText text;
    text.m_text = std::move(latin1);
    return text;
}

QByteArrayView EntryText::latin1() const
{
    const QByteArray *bytes = std::get_if<QByteArray>(&m_text);
    return bytes ? QByteArrayView(*bytes) : QByteArrayView();
}

QStringView EntryText::utf16() const
{
    const QString *text = std::get_if<QString>(&m_text);
    return text ? QStringView(*text) : QStringView();
}

qsizetype EntryText::size() const
{
    return isLatin1() ? std::get<QByteArray>(m_text).size() : std::get<QString>(m_text).size();
}

QString EntryText::toString() const
{
    return isLatin1() ? QString::fromLatin1(std::get<QByteArray>(m_text)) : std::get<QString>(m_text);
}

QString EntryText::left(qsizetype n) const
{
    if (isLatin1())
        return QString::fromLatin1(latin1().first(std::clamp(n, qsizetype(0), size())));
    const QString &text = std::get<QString>(m_text);
    return text.size() <= n ? text : text.left(n);
}

QByteArray EntryText::toUtf8() const
{
    if (isLatin1()) {
        const QByteArray &bytes = std::get<QByteArray>(m_text);
        for (const char c : bytes)
            if (c & 0x80)
                return QString::fromLatin1(bytes).toUtf8();
        return bytes;  // ASCII is its own UTF-8
    }
    return std::get<QString>(m_text).toUtf8();
}

bool operator==(const EntryText &a, const QString &b)
{
    if (!a.isLatin1())
        return a.utf16() == QStringView(b);
    return QLatin1StringView(a.latin1()) == b;
}

size_t qHash(const EntryText &text, size_t seed)
{
    return text.isLatin1() ? qHash(text.latin1(), seed) : qHash(text.utf16(), seed);
}

}  // namespace ostrel
