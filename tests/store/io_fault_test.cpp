// Every call of the file layer that a box's life makes is failed once, one at a time: the
// operation that met it fails with the file system's error, memory shows exactly what was
// committed, the box keeps working (a failed open is simply tried again), and the file then
// reopens with every committed write and nothing else.

#include "box_test_support.h"

#include "store/aes_cbc_cipher.h"

#include <map>

using namespace quarn;
using namespace quarn::test;

namespace {

using Content = std::map<QString, StoreValue>;

Content contentOf(const Box &box)
{
    Content content;
    for (const FramePtr &frame : box.keyIndex().frames())
        content[frame->key.toString()] = frame->value;
    return content;
}

std::string describe(const Content &content)
{
    QStringList parts;
    for (const auto &[key, value] : content)
        parts.append(key + "=" + value.toString().left(20));
    return parts.join(", ").toStdString();
}

// One store folder with its own engine over the fault-injecting layer, and a script of the
// operations of a box's life with the model of what each committed.
class ScriptRun {
public:
    explicit ScriptRun(bool encrypted)
        : m_cipher(encrypted ? workloadCipher() : nullptr), m_engine(files, m_debug)
    {
        m_engine.init(m_dir.path());
        m_engine.types().registerAdapter(std::make_shared<EntryAdapter>());
        m_engine.types().registerAdapter(std::make_shared<EntryFileAdapter>());
    }

    FaultyFileLayer files;
    QStringList errors;  // every error an operation reported

    void run()
    {
        open();
        if (!m_box)
            return;
        BoxEntries batch;
        for (int id = 1; id <= 10; ++id)
            batch.append({id, QStringLiteral("text %1").arg(id)});
        write([&] { return m_box->putAll(batch); }, batch);
        for (int id = 11; id <= 14; ++id)
            write([&] { return m_box->put(id, StoreValue::object(entry(id))); },
                  {{id, StoreValue::object(entry(id))}});
        write([&] { return m_box->put("order", QList<qint64>{14, 13, 12}); },
              {{"order", QList<qint64>{14, 13, 12}}});
        remove({1, 2, 3});
        write([&] { return m_box->put(4, "four again"); }, {{4, "four again"}});
        step("compact", m_box->compact());
        write([&] { return m_box->put("schema", 2); }, {{"schema", 2}});
        close();

        // A torn frame behind the good ones: the next open cuts it off.
        QFile file(m_dir.filePath("box.quarn"));
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray::fromHex("2a000000003f"));
        file.close();

        open();
        if (!m_box)
            return;
        write([&] { return m_box->put(15, "fifteen"); }, {{15, "fifteen"}});
        remove({5});
        step("compact", m_box->compact());
        write([&] { return m_box->put(16, "sixteen"); }, {{16, "sixteen"}});
        close();
    }

    // The file as a fresh engine over the plain file layer finds it.
    void expectFileHoldsTheModel()
    {
        WarningCapture warnings;
        DebugService debug;
        Quarn engine(FileLayer::platform(), debug);
        engine.init(m_dir.path());
        engine.types().registerAdapter(std::make_shared<EntryAdapter>());
        engine.types().registerAdapter(std::make_shared<EntryFileAdapter>());
        auto box = runTask(engine.openBox("box", m_cipher));
        EXPECT_EQ(contentOf(*box), m_model) << "file: " << describe(contentOf(*box))
                                            << "\nmodel: " << describe(m_model);
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
        runTask(box->close());
    }

private:
    static std::shared_ptr<const AesCbcCipher> workloadCipher()
    {
        return std::make_shared<AesCbcCipher>(QByteArrayView(QByteArray(32, '\x11')));
    }

    static Entry entry(qint64 id)
    {
        Entry e;
        e.id = id;
        e.text = QString(int(id) * 50, QChar(char16_t(u'a' + id % 26)));
        e.timestampMs = 1700000000000 + id;
        return e;
    }

    // Runs one operation; true when it succeeded. A failure must be the injected one.
    bool step(const char *what, QCoro::Task<void> task)
    {
        try {
            runTask(std::move(task));
            return true;
        } catch (const FileSystemError &error) {
            errors.append(QString::fromUtf8(what) + ": " + error.toString());
            EXPECT_EQ(error.reason(), "Injected failure") << what << ": " << error.what();
        } catch (const std::exception &error) {
            errors.append(QString::fromUtf8(what) + ": " + QString::fromUtf8(error.what()));
            ADD_FAILURE() << what << " failed with another error: " << error.what();
        }
        return false;
    }

    void expectMemoryHoldsTheModel(const char *after)
    {
        if (m_box) {
            EXPECT_EQ(contentOf(*m_box), m_model)
                << "after " << after << ": " << describe(contentOf(*m_box))
                << "\nmodel: " << describe(m_model);
        }
    }

    template <typename Make>
    void write(Make make, const BoxEntries &entries)
    {
        if (step("write", make()))
            for (const auto &[key, value] : entries)
                m_model[key.toString()] = value;
        expectMemoryHoldsTheModel("a write");
    }

    void remove(const QList<StoreKey> &keys)
    {
        if (step("delete", m_box->deleteAll(keys)))
            for (const StoreKey &key : keys)
                m_model.erase(key.toString());
        expectMemoryHoldsTheModel("a deletion");
    }

    // A failed open is tried once more: a passing fault must not keep the box shut.
    void open()
    {
        for (int attempt = 0; attempt < 2 && !m_box; ++attempt) {
            try {
                m_box = runTask(m_engine.openBox("box", m_cipher));
            } catch (const FileSystemError &error) {
                errors.append("open: " + error.toString());
                EXPECT_EQ(error.reason(), "Injected failure") << error.what();
                EXPECT_FALSE(m_engine.isBoxOpen("box"));
                QCoreApplication::processEvents();  // the close of the failed open
            }
        }
        ASSERT_TRUE(m_box) << "the box did not open again after a failed open";
        expectMemoryHoldsTheModel("the open");
    }

    void close()
    {
        step("close", m_box->close());
        EXPECT_FALSE(m_engine.isBoxOpen("box"));
        m_box.reset();  // a close that failed half-way lets the handles go here
    }

    WarningCapture m_warnings;  // the recovery of the torn frame, and no others checked here
    QTemporaryDir m_dir;
    std::shared_ptr<const AesCbcCipher> m_cipher;
    DebugService m_debug;
    Quarn m_engine;
    std::shared_ptr<Box> m_box;
    Content m_model;
};

struct FaultCase {
    FileOp op;
    const char *name;
};

class IoFaultTest : public ::testing::TestWithParam<std::tuple<FaultCase, bool>> {};

TEST_P(IoFaultTest, EveryCallFailedOnceLosesNothingCommitted)
{
    const auto [fault, encrypted] = GetParam();
    int calls = 0;
    {
        ScriptRun clean(encrypted);
        clean.run();
        ASSERT_TRUE(clean.errors.isEmpty()) << clean.errors.join('\n').toStdString();
        clean.expectFileHoldsTheModel();
        calls = clean.files.calls(fault.op);
    }
    for (int nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE(::testing::Message() << fault.name << " call " << nth << " of " << calls);
        ScriptRun run(encrypted);
        run.files.failAt(fault.op, nth);
        run.run();
        if (HasFatalFailure())
            return;
        run.files.clearFaults();
        run.expectFileHoldsTheModel();
        // Each fault fires exactly once and reaches exactly one caller (or none, where the
        // store does without the call, such as deleting a file that is gone anyway).
        EXPECT_LE(run.errors.size(), 1) << run.errors.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, IoFaultTest,
    ::testing::Combine(
        ::testing::Values(FaultCase{FileOp::Open, "open"}, FaultCase{FileOp::Read, "read"},
                          FaultCase{FileOp::Write, "write"},
                          FaultCase{FileOp::SetPosition, "setPosition"},
                          FaultCase{FileOp::Truncate, "truncate"}, FaultCase{FileOp::Flush, "flush"},
                          FaultCase{FileOp::Lock, "lock"}, FaultCase{FileOp::Close, "close"},
                          FaultCase{FileOp::Delete, "delete"}, FaultCase{FileOp::Rename, "rename"},
                          FaultCase{FileOp::ReadFile, "readFile"},
                          FaultCase{FileOp::CreateFolder, "createFolder"},
                          FaultCase{FileOp::CreateFile, "createFile"},
                          FaultCase{FileOp::SyncFolder, "syncFolder"}),
        ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Encrypted" : "Plain");
    });

}  // namespace
