#include "quarn_error.h"

namespace quarn {

QuarnError::QuarnError(QString message)
    : m_message(std::move(message)), m_what(toString().toStdString())
{
}

QString QuarnError::toString() const
{
    return QStringLiteral("QuarnError: ") + m_message;
}

}  // namespace quarn
