#pragma once

// The shape of what the history writes, made from numbers alone so that a process that only
// saw "entry 17 written" can rebuild exactly what was written: entry n is a record with a text
// of 0.1 to 64 KiB under the key n; after it the order list ("order", the newest ids first, up
// to 10,000 of them) and the schema value ("schema") are written, each as a write of its own.

#include "codec_test_support.h"

#include "store/aes_cbc_cipher.h"

#include <QList>
#include <QString>

#include <cmath>
#include <memory>
#include <random>

namespace quarn::test::workload {

inline const QString kOrderKey = QStringLiteral("order");
inline const QString kSchemaKey = QStringLiteral("schema");
// Entries older than this many captures are deleted, as the history trims itself.
constexpr qint64 kKeptEntries = 60;
constexpr int kMaxOrderIds = 10000;

inline std::shared_ptr<const AesCbcCipher> testCipher()
{
    QByteArray key(32, 0);
    for (int i = 0; i < key.size(); ++i)
        key[i] = char(0x5A ^ (i * 7));
    return std::make_shared<AesCbcCipher>(QByteArrayView(key));
}

// 100 bytes to 64 KiB, spread evenly over the logarithm: mostly short, now and then long.
inline QString textOf(qint64 id)
{
    std::mt19937_64 random(quint64(id) * 0x9E3779B97F4A7C15ULL);
    const double exponent = std::uniform_real_distribution<double>(std::log(100.0),
                                                                   std::log(65536.0))(random);
    const int length = int(std::exp(exponent));
    QString text;
    text.reserve(length);
    static const QString pieces[] = {QStringLiteral("clip "), QStringLiteral("Zwischenablage "),
                                     QStringLiteral("\u00e9t\u00e9 "), QStringLiteral("\u4e2d\u6587 "),
                                     QStringLiteral("\n"), QStringLiteral("https://example.org/ ")};
    while (text.size() < length)
        text += pieces[random() % std::size(pieces)] + QString::number(random() % 1000);
    text.truncate(length);
    return text;
}

inline Entry entryOf(qint64 id)
{
    Entry entry;
    entry.id = id;
    entry.text = textOf(id);
    entry.hash = qint64(quint64(id) * 0xC2B2AE3D27D4EB4FULL);
    entry.appName = id % 3 == 0 ? QString() : QStringLiteral("Editor %1").arg(id % 7);
    entry.isFavorite = id % 5 == 0;
    entry.timestampMs = 1700000000000 + id * 1000;
    return entry;
}

// The order list after the capture of entry n: n ids, newest first, at most 10,000. The
// history has as many ids as entries; here it grows fast so that long lists are written too.
inline QList<qint64> orderAfter(qint64 n)
{
    const qint64 count = std::min<qint64>(kMaxOrderIds, n * 97 % kMaxOrderIds + 1);
    QList<qint64> ids;
    ids.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        ids.append(n - i);
    return ids;
}

inline qint64 schemaAfter(qint64 n) { return 1000000 + n; }

}  // namespace quarn::test::workload
