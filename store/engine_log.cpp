#include "store/engine_log.h"

#include <cstdio>
#include <mutex>

namespace quarn {

namespace {

std::mutex &sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

EngineLog::Sink &currentSink()
{
    static EngineLog::Sink sink;
    return sink;
}

}  // namespace

void EngineLog::warn(const QString &text)
{
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

EngineLog::Sink EngineLog::setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace quarn
