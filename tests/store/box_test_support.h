#pragma once

// A store folder in a scratch directory with an engine of its own over a fault-injecting file
// layer, for the tests of boxes, compaction, the engine and inspection.

#include "change_recorder.h"
#include "codec_test_support.h"

#include "store/box.h"
#include "store/debug_service.h"
#include "store/internal/box_file_storage.h"
#include "store/internal/compaction.h"
#include "store/internal/frame_reader.h"
#include "store/internal/key_index.h"
#include "store/quarn_engine.h"
#include "store/testing/file_layer_faults.h"
#include "tests/support/coro_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarn::test {

using ostrel::test::runTask;

// The change events of a box.
class EventRecorder : public ChangeRecorder {
public:
    explicit EventRecorder(const Box &box) : ChangeRecorder(box.keyIndex()) {}
};

// The error text of a task that must fail.
template <typename T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const QuarnError &error) {
        return error.toString();
    } catch (const FileSystemError &error) {
        return error.toString();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    ADD_FAILURE() << "the task did not fail";
    return {};
}

class StoreFolderTest : public ::testing::Test {
protected:
    StoreFolderTest() : engine(files, debug)
    {
        engine.init(dir.path());
        engine.types().registerAdapter(std::make_shared<EntryAdapter>());
        engine.types().registerAdapter(std::make_shared<EntryFileAdapter>());
    }

    std::shared_ptr<Box> open(const QString &name = QStringLiteral("box"),
                              std::shared_ptr<const AesCbcCipher> cipher = {})
    {
        return runTask(engine.openBox(name, std::move(cipher)));
    }

    static BoxFileStorage &storageOf(const Box &box)
    {
        return static_cast<BoxFileStorage &>(box.storage());
    }

    QString path(const QString &file) const { return dir.filePath(file); }
    bool exists(const QString &file) const { return QFile::exists(path(file)); }
    QByteArray bytes(const QString &file) const
    {
        QFile f(path(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    void writeBytes(const QString &file, const QByteArray &content) const
    {
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void resize(const QString &file, qint64 size) const
    {
        ASSERT_TRUE(QFile::resize(path(file), size));
    }

    // The keys of the frames in a box file, in file order.
    QList<StoreKey> frameKeysOf(const QString &file) const
    {
        QList<StoreKey> keys;
        const QByteArray content = bytes(file);
        BinaryReader reader(content, engine.types());
        while (reader.offset() < reader.bufferLength()) {
            const auto frame = readFrame(reader, nullptr, reader.offset());
            if (!frame) {
                ADD_FAILURE() << "bad frame at " << reader.offset();
                break;
            }
            keys.append(frame->key);
        }
        return keys;
    }

    WarningCapture warnings;  // before the engine: it may warn while it starts
    QTemporaryDir dir;
    FaultyFileLayer files;
    DebugService debug;
    Quarn engine;
};

}  // namespace quarn::test
