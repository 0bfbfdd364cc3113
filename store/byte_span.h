#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <span>

namespace quarn {

// Views of Qt byte arrays as unsigned bytes. The array must outlive the view.
inline std::span<const quint8> byteSpan(QByteArrayView bytes)
{
    return {reinterpret_cast<const quint8 *>(bytes.data()), static_cast<size_t>(bytes.size())};
}

inline QByteArrayView byteView(std::span<const quint8> bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

}  // namespace quarn
