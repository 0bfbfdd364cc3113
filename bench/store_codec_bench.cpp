#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/date_time.h"
#include "store/field_record.h"
#include "store/type_registry.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace quarn;

namespace {

// A history-like record: an id, an optional text, an app name, a flag and a date-time, written
// in the field-record form that the application's adapters use.
struct Record {
    qint64 id = 0;
    std::optional<QString> text;
    QString appName;
    bool isFavorite = false;
    qint64 timestampMs = 0;
};

class RecordAdapter final : public TypeAdapterFor<Record> {
public:
    int typeId() const override { return 0; }
    Record readObject(BinaryReader &reader) const override
    {
        const FieldRecord record = FieldRecord::read(reader, QStringLiteral("Record"));
        return Record{record.requiredInt(0), record.nullableString(1), record.stringOr(2, {}),
                      record.boolOr(3, false),
                      record.requiredObject<DateTime>(4).millisecondsSinceEpoch()};
    }
    void writeObject(BinaryWriter &writer, const Record &r) const override
    {
        writeFieldRecord(writer, {r.id, r.text ? StoreValue(*r.text) : StoreValue(), r.appName,
                                  r.isFavorite, StoreValue::object(DateTime(r.timestampMs * 1000, true))});
    }
};

const TypeRegistry &registry()
{
    static const TypeRegistry *instance = [] {
        auto *r = new TypeRegistry;
        r->registerBuiltInAdapters();
        r->registerAdapter(std::make_shared<RecordAdapter>());
        return r;
    }();
    return *instance;
}

// Latin words with an accent now and then, or the same in Cyrillic (two bytes of UTF-8 a
// letter), or in Chinese (three).
QString sampleText(qsizetype length, const QString &words = QStringLiteral("clipboard history entry \u00e9t\u00e9 "))
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

StoreValue recordValue()
{
    return StoreValue::object(Record{42, sampleText(1024), QStringLiteral("editor"), true,
                                     1700000000000});
}

void encode(benchmark::State &state, const StoreValue &value)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        BinaryWriter writer(registry());
        writer.writeValue(value);
        bytes = writer.offset();
        benchmark::DoNotOptimize(writer.toBytes().data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void decode(benchmark::State &state, const StoreValue &value)
{
    BinaryWriter writer(registry());
    writer.writeValue(value);
    const QByteArray bytes = writer.takeBytes();
    for (auto _ : state) {
        BinaryReader reader(bytes, registry());
        benchmark::DoNotOptimize(reader.readValue());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_EncodeRecord1KiBText(benchmark::State &state) { encode(state, recordValue()); }
void BM_DecodeRecord1KiBText(benchmark::State &state) { decode(state, recordValue()); }
void BM_EncodeText1MiB(benchmark::State &state) { encode(state, sampleText(1 << 20)); }
void BM_DecodeText1MiB(benchmark::State &state) { decode(state, sampleText(1 << 20)); }
void BM_DecodeCyrillicText1MiB(benchmark::State &state)
{
    decode(state, sampleText(1 << 20, QStringLiteral("\u0438\u0441\u0442\u043e\u0440\u0438\u044f "
                                                     "\u0431\u0443\u0444\u0435\u0440\u0430 ")));
}
void BM_DecodeChineseText1MiB(benchmark::State &state)
{
    decode(state, sampleText(1 << 20, QStringLiteral("\u526a\u8d34\u677f\u7684\u5386\u53f2\uff0c")));
}

BENCHMARK(BM_EncodeRecord1KiBText);
BENCHMARK(BM_DecodeRecord1KiBText);
BENCHMARK(BM_EncodeText1MiB);
BENCHMARK(BM_DecodeText1MiB);
BENCHMARK(BM_DecodeCyrillicText1MiB);
BENCHMARK(BM_DecodeChineseText1MiB);

}  // namespace
