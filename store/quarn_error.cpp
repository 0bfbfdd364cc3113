#include "store/quarn_error.h"

namespace quarn {

QuarnError::QuarnError(QString message)
    : QuarnError(QStringLiteral("QuarnError: "), std::move(message))
{
}

QuarnError::QuarnError(QString prefix, QString message)
    : m_prefix(std::move(prefix)), m_message(std::move(message)), m_what(toString().toStdString())
{
}

RangeError::RangeError(QString message)
    : QuarnError(QStringLiteral("RangeError: "), std::move(message))
{
}

FormatError::FormatError(QString message)
    : QuarnError(QStringLiteral("FormatError: "), std::move(message))
{
}

ArgumentError::ArgumentError(QString message)
    : QuarnError(QStringLiteral("ArgumentError: "), std::move(message))
{
}

TypeError::TypeError(QString message)
    : QuarnError(QStringLiteral("TypeError: "), std::move(message))
{
}

}  // namespace quarn
