#pragma once

#include <QByteArray>
#include <QString>

// What the kill-at-every-write test and its child process share.
namespace ostrel::killtest {

inline const QString keyItem = QStringLiteral("history_encryption_key_v1");

// The 32 bytes of the history key in both processes (not a secret: a test's own).
inline QByteArray keyBytes()
{
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i * 37 + 11));
    return key;
}

inline QString keyBase64()
{
    return QString::fromLatin1(keyBytes().toBase64());
}

inline QString setupText(int n)
{
    return QStringLiteral("entry saved before the operation #%1").arg(n);
}

inline const QString newText = QStringLiteral("the new capture");

}  // namespace ostrel::killtest
