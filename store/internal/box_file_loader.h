#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace quarn {

class AesCbcCipher;
class FileLayer;
class IoThread;
class KeyIndex;
class TypeRegistry;

// Reads all frames of a box file's bytes into the key index, in file order and without
// change events. Returns the offset of the first bad frame (everything before it is in the
// index), or -1 when every frame is good. A frame with a good CRC that does not decode raises
// its error; the frames before it stay inserted. GUI thread (the index and the registry).
qint64 readFramesInto(const QByteArray &bytes, KeyIndex &keyIndex,
                      const TypeRegistry &typeRegistry, const AesCbcCipher *cipher);

// Loads a box file: reads it whole on the I/O thread, then decodes it into the key index on
// the calling thread. No state of its own.
class BoxFileLoader {
public:
    QCoro::Task<qint64> loadFrames(FileLayer &files, IoThread &io, QString path,
                                   KeyIndex &keyIndex, const TypeRegistry &typeRegistry,
                                   const AesCbcCipher *cipher) const;
};

}  // namespace quarn
