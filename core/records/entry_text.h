#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <variant>

namespace ostrel {

// The text of an entry, as the history list, the search and the store's values share it: one
// byte a character when every character is in Latin-1 (ASCII included), which halves what most
// texts take, else UTF-16. The form follows from the text alone, so equal texts have equal
// forms. Implicitly shared, immutable; copies are cheap. Any thread.
class EntryText {
public:
    EntryText() = default;
    EntryText(const QString &text);  // NOLINT: implicit, a text is given as a string
    EntryText(const char *utf8) : EntryText(QString::fromUtf8(utf8)) {}  // NOLINT: likewise
    // Bytes of Latin-1, taken as they are.
    static EntryText fromLatin1(QByteArray latin1);

    bool isLatin1() const { return m_text.index() == 0; }
    // The form held: the bytes while isLatin1, else the UTF-16 text (the other is empty).
    QByteArrayView latin1() const;
    QStringView utf16() const;

    // In UTF-16 code units, as QString::size counts them (a Latin-1 character is one).
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // The text as a string: the held one, or one made from the Latin-1 bytes.
    QString toString() const;
    // The first n code units (all of a shorter text), as a string.
    QString left(qsizetype n) const;
    QByteArray toUtf8() const;

    friend bool operator==(const EntryText &, const EntryText &) = default;
    friend bool operator==(const EntryText &a, const QString &b);

private:
    std::variant<QByteArray, QString> m_text;
};

size_t qHash(const EntryText &text, size_t seed = 0);

}  // namespace ostrel
