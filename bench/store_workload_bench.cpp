// The history workload on 10,000 entries of about 1 KiB of text, in the store, in SQLite (WAL,
// synchronous=NORMAL, one table, every row loaded) and in LevelDB (everything iterated), beside
// the limit: the box file's bytes read from the page cache, and AES-256-CBC over them with raw
// OpenSSL. Prints the ratios after the run, of the wall times and of the CPU times.
// The store's open decodes on up to four threads (FrameLoadSplit::forThisMachine) while the peers
// read on one: the CPU column counts every thread of the process (MeasureProcessCPUTime), so its
// ratios compare the work done, and BM_ReadFrames gives the decoding on one thread beside four.

#include "store/aes_cbc_cipher.h"
#include "store/binary_writer.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/internal/box_file_loader.h"
#include "store/internal/frame.h"
#include "store/internal/frame_writer.h"
#include "store/internal/key_index.h"
#include "store/quarn_engine.h"
#include "tests/support/coro_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace quarn;
using ostrel::test::runTask;

namespace {

constexpr int kEntries = 10000;

QString textOf(int id)
{
    QString text = QStringLiteral("entry %1: ").arg(id);
    while (text.size() < 1024)
        text += QStringLiteral("clipboard text %1 ").arg(id * 31 % 977);
    return text.left(1024);
}

// An entry as the history's record carries it: id, text, html, image, files, hash, app,
// favourite, time.
StoreValue entryValue(int id)
{
    return StoreList{id, textOf(id), nullptr, nullptr, StoreList{}, qint64(id) * 7919,
                     QStringLiteral("Editor"), false, 1700000000000.0 + id};
}

QList<qint64> orderOf(int newest)
{
    QList<qint64> ids;
    for (int i = 0; i < kEntries; ++i)
        ids.append(newest - i);
    return ids;
}

std::shared_ptr<const AesCbcCipher> benchCipher()
{
    static const auto cipher = std::make_shared<AesCbcCipher>(QByteArrayView(QByteArray(32, '\x2a')));
    return cipher;
}

struct Fixture {
    QTemporaryDir dir;
    DebugService debug;
    Quarn engine{FileLayer::platform(), debug};

    Fixture()
    {
        engine.init(dir.path());
        // The box files, written frame by frame as the store writes them.
        for (const bool encrypted : {false, true}) {
            BinaryWriter writer(engine.types());
            const AesCbcCipher *cipher = encrypted ? benchCipher().get() : nullptr;
            for (int id = 1; id <= kEntries; ++id)
                writeFrame(writer, Frame(id, entryValue(id)), cipher);
            writeFrame(writer, Frame(QStringLiteral("order"), orderOf(kEntries)), cipher);
            writeFrame(writer, Frame(QStringLiteral("schema"), 3), cipher);
            QFile file(path(encrypted ? "enc.quarn" : "plain.quarn"));
            file.open(QIODevice::WriteOnly);
            file.write(writer.takeBytes());
        }
        writeSqlite();
        writeLevelDb();
    }

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    void writeSqlite()
    {
        sqlite3 *db = openSqlite();
        sqlite3_exec(db,
                     "CREATE TABLE entries (id INTEGER PRIMARY KEY, text TEXT, html TEXT, image "
                     "TEXT, hash INTEGER, app TEXT, favorite INTEGER, time INTEGER);"
                     "CREATE TABLE meta (key TEXT PRIMARY KEY, value BLOB);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int id = 1; id <= kEntries; ++id)
            insertSqliteEntry(db, id);
        writeSqliteMeta(db, kEntries);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    sqlite3 *openSqlite() const
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path("history.sqlite").toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr);
        return db;
    }

    static void insertSqliteEntry(sqlite3 *db, int id)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries VALUES (?, ?, NULL, NULL, ?, ?, 0, ?)",
                           -1, &stmt, nullptr);
        const QByteArray text = textOf(id).toUtf8();
        sqlite3_bind_int(stmt, 1, id);
        sqlite3_bind_text(stmt, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 3, qint64(id) * 7919);
        sqlite3_bind_text(stmt, 4, "Editor", -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 5, 1700000000000 + id);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    }

    static void writeSqliteMeta(sqlite3 *db, int newest)
    {
        const QList<qint64> order = orderOf(newest);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta VALUES (?, ?)", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, "order", -1, SQLITE_STATIC);
        sqlite3_bind_blob(stmt, 2, order.constData(), int(order.size() * 8), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        const qint64 schema = 3;
        sqlite3_bind_text(stmt, 1, "schema", -1, SQLITE_STATIC);
        sqlite3_bind_blob(stmt, 2, &schema, 8, SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    }

    leveldb::DB *openLevelDb() const
    {
        leveldb::Options options;
        options.create_if_missing = true;
        leveldb::DB *db = nullptr;
        leveldb::DB::Open(options, path("history.leveldb").toStdString(), &db);
        return db;
    }

    static std::string levelKey(int id) { return "e" + std::to_string(1000000000 + id); }

    void writeLevelDb()
    {
        leveldb::DB *db = openLevelDb();
        leveldb::WriteBatch batch;
        for (int id = 1; id <= kEntries; ++id)
            batch.Put(levelKey(id), textOf(id).toStdString());
        const QList<qint64> order = orderOf(kEntries);
        batch.Put("order", std::string(reinterpret_cast<const char *>(order.constData()),
                                       size_t(order.size() * 8)));
        batch.Put("schema", "3");
        db->Write(leveldb::WriteOptions(), &batch);
        delete db;
    }

    // A fresh copy of a box file under the name "box".
    void placeBox(const char *source)
    {
        QFile::remove(path("box.quarn"));
        QFile::copy(path(source), path("box.quarn"));
    }
};

// Made on first use, and let go in main while the application object still lives: the
// engine waits for its file work on the event loop when it goes.
std::unique_ptr<Fixture> theFixture;

Fixture &fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

void BM_Open_Store(benchmark::State &state)
{
    Fixture &f = fixture();
    const bool encrypted = state.range(0);
    f.placeBox(encrypted ? "enc.quarn" : "plain.quarn");
    for (auto _ : state) {
        auto box = runTask(f.engine.openBox("box", encrypted ? benchCipher() : nullptr));
        benchmark::DoNotOptimize(box->length());
        state.PauseTiming();
        runTask(box->close());
        // The loaded values are let go outside the timing, as the peers' rows are: the open
        // is measured, not the teardown.
        box.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open_Store)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Open_Limit(benchmark::State &state)
{
    Fixture &f = fixture();
    const bool encrypted = state.range(0);
    const QString file = f.path(encrypted ? "enc.quarn" : "plain.quarn");
    std::vector<unsigned char> out;
    for (auto _ : state) {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        if (encrypted) {
            // One pass of AES-256-CBC over every byte: the least any decryption must do.
            out.resize(size_t(bytes.size()) + 32);
            EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
            const unsigned char key[32] = {42};
            const unsigned char iv[16] = {};
            EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
            EVP_CIPHER_CTX_set_padding(ctx, 0);
            int n = 0;
            EVP_DecryptUpdate(ctx, out.data(), &n,
                              reinterpret_cast<const unsigned char *>(bytes.constData()),
                              int(bytes.size() / 16 * 16));
            EVP_CIPHER_CTX_free(ctx);
            benchmark::DoNotOptimize(n);
        }
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_Open_Limit)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The decoding part of the open alone: the file's bytes, already in memory, into a key index,
// on 1, 2, 4 or 8 threads (the index is let go outside the timing).
void BM_ReadFrames(benchmark::State &state)
{
    Fixture &f = fixture();
    const bool encrypted = state.range(0);
    QFile in(f.path(encrypted ? "enc.quarn" : "plain.quarn"));
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    FrameLoadSplit split;
    split.threads = int(state.range(1));
    for (auto _ : state) {
        auto index = std::make_unique<KeyIndex>();
        benchmark::DoNotOptimize(
            readFramesInto(bytes, *index, f.engine.types(), encrypted ? benchCipher().get() : nullptr, split));
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadFrames)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Row {
    qint64 id;
    std::string text;
    qint64 hash;
    std::string app;
    qint64 time;
};

void BM_Open_Sqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        sqlite3 *db = f.openSqlite();
        std::vector<Row> rows;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, text, hash, app, time FROM entries", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            rows.push_back({sqlite3_column_int64(stmt, 0),
                            reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)),
                            sqlite3_column_int64(stmt, 2),
                            reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)),
                            sqlite3_column_int64(stmt, 4)});
        }
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "SELECT value FROM meta", -1, &stmt, nullptr);
        std::vector<std::string> meta;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            meta.emplace_back(static_cast<const char *>(sqlite3_column_blob(stmt, 0)),
                              size_t(sqlite3_column_bytes(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows.size());
        state.PauseTiming();
        rows = {};
        meta = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open_Sqlite)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Open_LevelDb(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        leveldb::DB *db = f.openLevelDb();
        std::map<std::string, std::string> all;
        leveldb::Iterator *it = db->NewIterator(leveldb::ReadOptions());
        for (it->SeekToFirst(); it->Valid(); it->Next())
            all.emplace(it->key().ToString(), it->value().ToString());
        delete it;
        delete db;
        benchmark::DoNotOptimize(all.size());
        state.PauseTiming();
        all = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open_LevelDb)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Capture_Store(benchmark::State &state)
{
    Fixture &f = fixture();
    const bool encrypted = state.range(0);
    f.placeBox(encrypted ? "enc.quarn" : "plain.quarn");
    auto box = runTask(f.engine.openBox("box", encrypted ? benchCipher() : nullptr));
    int id = kEntries;
    for (auto _ : state) {
        ++id;
        runTask(box->put(id, entryValue(id)));
        runTask(box->put(QStringLiteral("order"), orderOf(id)));
        runTask(box->put(QStringLiteral("schema"), 3));
    }
    runTask(box->close());
}
BENCHMARK(BM_Capture_Store)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_Capture_Sqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3 *db = f.openSqlite();
    int id = kEntries;
    for (auto _ : state) {
        ++id;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        Fixture::insertSqliteEntry(db, id);
        Fixture::writeSqliteMeta(db, id);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_Capture_Sqlite)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_Capture_LevelDb(benchmark::State &state)
{
    Fixture &f = fixture();
    leveldb::DB *db = f.openLevelDb();
    int id = kEntries;
    for (auto _ : state) {
        ++id;
        leveldb::WriteBatch batch;
        batch.Put(Fixture::levelKey(id), textOf(id).toStdString());
        const QList<qint64> order = orderOf(id);
        batch.Put("order", std::string(reinterpret_cast<const char *>(order.constData()),
                                       size_t(order.size() * 8)));
        batch.Put("schema", "3");
        db->Write(leveldb::WriteOptions(), &batch);
    }
    delete db;
}
BENCHMARK(BM_Capture_LevelDb)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// Compaction of a box after 2,000 captures on top of the 10,000 entries: the file written
// frame by frame as those captures would have appended them.
void BM_Compaction_Store(benchmark::State &state)
{
    Fixture &f = fixture();
    const bool encrypted = state.range(0);
    {
        QFile base(f.path(encrypted ? "enc.quarn" : "plain.quarn"));
        base.open(QIODevice::ReadOnly);
        BinaryWriter writer(f.engine.types());
        const AesCbcCipher *cipher = encrypted ? benchCipher().get() : nullptr;
        for (int id = kEntries + 1; id <= kEntries + 2000; ++id) {
            writeFrame(writer, Frame(id, entryValue(id)), cipher);
            writeFrame(writer, Frame::deletedFrame(id - kEntries), cipher);
            writeFrame(writer, Frame(QStringLiteral("order"), orderOf(id)), cipher);
            writeFrame(writer, Frame(QStringLiteral("schema"), 3), cipher);
        }
        QFile out(f.path("captured.quarn"));
        out.open(QIODevice::WriteOnly);
        out.write(base.readAll());
        out.write(writer.takeBytes());
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.placeBox("captured.quarn");
        auto box = runTask(f.engine.openBox("box", encrypted ? benchCipher() : nullptr));
        state.ResumeTiming();
        runTask(box->compact());
        state.PauseTiming();
        runTask(box->close());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Compaction_Store)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time by name, for the ratios: a single run's time, or with
// --benchmark_repetitions the median of the repetitions (also when only the aggregates are
// reported).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string name = run.run_name.str();
            const double seconds = run.GetAdjustedRealTime()
                                   / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double cpuSeconds = run.GetAdjustedCPUTime()
                                      / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    times[name] = seconds;
                    cpuTimes[name] = cpuSeconds;
                    medians.insert(name);
                }
            } else if (!medians.contains(name)) {
                times[name] = seconds;
                cpuTimes[name] = cpuSeconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;     // seconds
    std::map<std::string, double> cpuTimes;  // seconds of CPU, every thread of the process
    std::set<std::string> medians;  // names whose time is a median
};

void printRatio(const RatioReporter &r, const char *label, const std::string &a, const std::string &b)
{
    const auto x = r.times.find(a);
    const auto y = r.times.find(b);
    if (x == r.times.end() || y == r.times.end() || y->second <= 0)
        return;
    const double cpuA = r.cpuTimes.at(a);
    const double cpuB = r.cpuTimes.at(b);
    std::printf("  %-44s %7.2fx   CPU %7.2fx\n", label, x->second / y->second,
                cpuB > 0 ? cpuA / cpuB : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(reporter.medians.empty() ? "\nRatios (time / time):\n"
                                         : "\nRatios (median time / median time):\n");
    printRatio(reporter, "open plain / limit plain", "BM_Open_Store/0/process_time", "BM_Open_Limit/0/process_time");
    printRatio(reporter, "decoding plain on 1 thread / on 4", "BM_ReadFrames/0/1/real_time",
               "BM_ReadFrames/0/4/real_time");
    printRatio(reporter, "decoding encrypted on 1 thread / on 4", "BM_ReadFrames/1/1/real_time",
               "BM_ReadFrames/1/4/real_time");
    printRatio(reporter, "open encrypted / limit encrypted", "BM_Open_Store/1/process_time", "BM_Open_Limit/1/process_time");
    printRatio(reporter, "SQLite open / store open plain", "BM_Open_Sqlite/process_time", "BM_Open_Store/0/process_time");
    printRatio(reporter, "LevelDB open / store open plain", "BM_Open_LevelDb/process_time", "BM_Open_Store/0/process_time");
    printRatio(reporter, "SQLite open / store open encrypted", "BM_Open_Sqlite/process_time", "BM_Open_Store/1/process_time");
    printRatio(reporter, "LevelDB open / store open encrypted", "BM_Open_LevelDb/process_time", "BM_Open_Store/1/process_time");
    printRatio(reporter, "store capture plain / SQLite capture", "BM_Capture_Store/0/iterations:300/process_time",
               "BM_Capture_Sqlite/iterations:300/process_time");
    printRatio(reporter, "store capture encrypted / SQLite capture",
               "BM_Capture_Store/1/iterations:300/process_time", "BM_Capture_Sqlite/iterations:300/process_time");
    printRatio(reporter, "store capture plain / LevelDB capture", "BM_Capture_Store/0/iterations:300/process_time",
               "BM_Capture_LevelDb/iterations:300/process_time");
    std::fflush(stdout);
    theFixture.reset();
    benchmark::Shutdown();
    return 0;
}
