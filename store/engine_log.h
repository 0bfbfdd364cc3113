#pragma once

#include <QString>

#include <functional>

namespace quarn {

namespace testkit {
class EngineLogCapture;
}

// The store engine's warning log. Every warning of the store goes through warn(), which prints
// the text unchanged, followed by a line end, on standard output (not through the program's
// named loggers). Callable from any thread.
class EngineLog {
public:
    using Sink = std::function<void(const QString &text)>;

    static void warn(const QString &text);

private:
    // Tests redirect the warnings through the testing library (testkit::EngineLogCapture).
    friend class testkit::EngineLogCapture;

    // Sends warnings to `sink` instead of standard output (an empty sink restores standard
    // output) and returns the sink that was in place.
    static Sink setSink(Sink sink);
};

}  // namespace quarn
