#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRectF>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

namespace ostrel {

// The stopwatch of a slide; tests give their own.
class SlideClock {
public:
    virtual ~SlideClock() = default;
    virtual void start() = 0;
    virtual qint64 elapsedMs() const = 0;
};

// The monotonic clock.
class SteadySlideClock : public SlideClock {
public:
    void start() override { m_timer.start(); }
    qint64 elapsedMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

using SlideClockFactory = std::function<std::unique_ptr<SlideClock>()>;

// One animated slide: where it goes, its generation, its stopwatch and tick timer, and the
// completion that its slideWindow waits for. Shared by that slideWindow and the ticks still
// waiting for their move, so that it outlives both. GUI thread only.
class SlideRun : public QObject {
    Q_OBJECT
public:
    bool show = false;
    QRectF docked;
    QRectF start;
    QRectF end;
    int generation = 0;
    std::unique_ptr<SlideClock> clock;
    QTimer timer;

    bool isCompleted() const { return m_completed; }
    std::exception_ptr error() const { return m_error; }
    // At most once: later calls change nothing.
    void complete(std::exception_ptr error = nullptr)
    {
        if (m_completed)
            return;
        m_completed = true;
        m_error = error;
        timer.stop();
        emit completed();
    }

signals:
    void completed();

private:
    bool m_completed = false;
    std::exception_ptr m_error;
};

}  // namespace ostrel
