#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quarn {

// The store's one error type: misuse and damaged files. File-system failures are not
// wrapped; they travel as their own error type.
class QuarnError : public std::exception {
public:
    explicit QuarnError(QString message);

    const QString &message() const { return m_message; }
    // "QuarnError: " followed by the message.
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

}  // namespace quarn
