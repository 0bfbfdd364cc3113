#include "logging.h"

#include <QHash>

#include <map>
#include <memory>
#include <mutex>

namespace ostrel {

const LogLevel LogLevel::All{QStringLiteral("ALL"), 0};
const LogLevel LogLevel::Fine{QStringLiteral("FINE"), 500};
const LogLevel LogLevel::Info{QStringLiteral("INFO"), 800};
const LogLevel LogLevel::Warning{QStringLiteral("WARNING"), 900};
const LogLevel LogLevel::Severe{QStringLiteral("SEVERE"), 1000};

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, Logger *> loggers;
    LogLevel rootLevel = LogLevel::Info;
    std::map<int, Logger::Listener> listeners;
    int nextHandle = 1;
};

Registry &registry()
{
    static Registry *instance = new Registry;  // lives for the process, like the loggers
    return *instance;
}

}  // namespace

Logger &Logger::named(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    Logger *&logger = r.loggers[name];
    if (!logger)
        logger = new Logger(name);
    return *logger;
}

void Logger::log(const LogLevel &level, const QString &message, std::optional<QString> error,
                 std::optional<QString> stackTrace) const
{
    Registry &r = registry();
    std::map<int, Listener> listeners;
    {
        std::lock_guard lock(r.mutex);
        if (level.value < r.rootLevel.value)
            return;
        listeners = r.listeners;
    }
    const LogRecord record{level, message, m_name, std::chrono::system_clock::now(),
                           std::move(error), std::move(stackTrace)};
    for (const auto &[handle, listener] : listeners)
        listener(record);
}

void Logger::setRootLevel(const LogLevel &level)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.rootLevel = level;
}

LogLevel Logger::rootLevel()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.rootLevel;
}

int Logger::addRecordListener(Listener listener)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const int handle = r.nextHandle++;
    r.listeners.emplace(handle, std::move(listener));
    return handle;
}

void Logger::removeRecordListener(int handle)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.listeners.erase(handle);
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace ostrel
