#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quarn {

// The store's error type: misuse and damaged files. File-system failures are not wrapped;
// they travel as their own error type.
//
// The more specific failures of the codec and the cipher (a read past the end, text that is
// not UTF-8, a bad argument, a field of the wrong kind) derive from it, so that a caller can
// catch everything the store raises about its data in one place; they differ only in the
// prefix of their text form.
class QuarnError : public std::exception {
public:
    explicit QuarnError(QString message);

    const QString &message() const { return m_message; }
    // The prefix ("QuarnError: " here) followed by the message.
    QString toString() const { return m_prefix + m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

protected:
    QuarnError(QString prefix, QString message);

private:
    QString m_prefix;
    QString m_message;
    std::string m_what;
};

// A read or a position outside the available bytes ("Not enough bytes available.").
class RangeError : public QuarnError {
public:
    explicit RangeError(QString message);
};

// Bytes that do not decode: invalid UTF-8, a number text that is not a number.
class FormatError : public QuarnError {
public:
    explicit FormatError(QString message);
};

// An argument that the operation refuses: a key of the wrong length, a bad pad block.
class ArgumentError : public QuarnError {
public:
    explicit ArgumentError(QString message);
};

// A value of another kind than the one needed, or a needed value that is missing.
class TypeError : public QuarnError {
public:
    explicit TypeError(QString message);
};

}  // namespace quarn
