#include "store/internal/box_file_loader.h"

#include "store/binary_reader.h"
#include "store/file_layer.h"
#include "store/internal/box_io_thread.h"
#include "store/internal/frame_reader.h"
#include "store/internal/key_index.h"

namespace quarn {

qint64 readFramesInto(const QByteArray &bytes, KeyIndex &keyIndex,
                      const TypeRegistry &typeRegistry, const AesCbcCipher *cipher)
{
    BinaryReader reader(bytes, typeRegistry);
    // One buffer for every decrypted value of the load.
    std::vector<quint8> scratch;
    while (reader.offset() < reader.bufferLength()) {
        const qint64 frameOffset = reader.offset();
        std::optional<Frame> frame = readFrame(reader, cipher, frameOffset, &scratch);
        if (!frame)
            return frameOffset;
        keyIndex.insertFrame(std::make_shared<Frame>(std::move(*frame)), false);
    }
    return -1;
}

QCoro::Task<qint64> BoxFileLoader::loadFrames(FileLayer &files, IoThread &io, QString path,
                                              KeyIndex &keyIndex,
                                              const TypeRegistry &typeRegistry,
                                              const AesCbcCipher *cipher) const
{
    auto read = io.run([&files, path]() { return files.readFile(path); });
    const QByteArray bytes = co_await read;
    co_return readFramesInto(bytes, keyIndex, typeRegistry, cipher);
}

}  // namespace quarn
