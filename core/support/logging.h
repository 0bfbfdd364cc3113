#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace ostrel {

// A level of the logging facility; records below the root level are dropped.
struct LogLevel {
    QString name;
    int value = 0;

    static const LogLevel All;      // 0
    static const LogLevel Fine;     // 500
    static const LogLevel Info;     // 800
    static const LogLevel Warning;  // 900
    static const LogLevel Severe;   // 1000

    friend bool operator==(const LogLevel &, const LogLevel &) = default;
};

// One record as the logging facility hands it to its listeners.
struct LogRecord {
    LogLevel level;
    QString message;
    QString loggerName;
    std::chrono::system_clock::time_point time;
    std::optional<QString> error;
    std::optional<QString> stackTrace;
};

// A named logger. Loggers are created on first use and live for the process; every logger
// follows the root level, none has a level of its own. Use from the GUI thread only, except
// for records logged while no listener changes (adding listeners happens during start-up).
class Logger {
public:
    static Logger &named(const QString &name);

    const QString &name() const { return m_name; }

    void log(const LogLevel &level, const QString &message,
             std::optional<QString> error = std::nullopt,
             std::optional<QString> stackTrace = std::nullopt) const;
    void fine(const QString &message) const { log(LogLevel::Fine, message); }
    void info(const QString &message) const { log(LogLevel::Info, message); }
    void warning(const QString &message) const { log(LogLevel::Warning, message); }

    using Listener = std::function<void(const LogRecord &)>;

    static void setRootLevel(const LogLevel &level);
    static LogLevel rootLevel();
    // Returns a handle for removeRecordListener.
    static int addRecordListener(Listener listener);
    static void removeRecordListener(int handle);

    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

private:
    explicit Logger(QString name) : m_name(std::move(name)) {}
    QString m_name;
};

// The text of an exception for a log line: its what(), or a fixed text for anything else.
QString errorText(const std::exception &error);
QString currentExceptionText();

}  // namespace ostrel
