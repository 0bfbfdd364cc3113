#include "byte_size.h"

namespace ostrel {

QString formatByteSize(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib)
        return QString::number(double(bytes) / kib, 'f', 0) + QStringLiteral(" KB");
    if (bytes >= gib)
        return QString::number(double(bytes) / gib, 'f', 1) + QStringLiteral(" GB");
    return QString::number(double(bytes) / mib, 'f', 1) + QStringLiteral(" MB");
}

}  // namespace ostrel
