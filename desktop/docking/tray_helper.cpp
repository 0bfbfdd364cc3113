#include "tray_helper.h"

#include "core/ports/host_channel.h"
#include "core/support/logging.h"
#include "desktop/window/window_manager.h"

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <stdexcept>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("TrayHelper"));
}

// Set for the whole of one slideWindow run, cleared however it ends.
class AnimatingFlag {
public:
    explicit AnimatingFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~AnimatingFlag() { m_flag = false; }
    AnimatingFlag(const AnimatingFlag &) = delete;
    AnimatingFlag &operator=(const AnimatingFlag &) = delete;

private:
    bool &m_flag;
};

}  // namespace

TrayHelper::TrayHelper(WindowManager &window, const DisplayList &displays, HostChannel &host,
                       DockingSettings settings, SlideClockFactory clock, QObject *parent)
    : QObject(parent),
      m_window(window),
      m_displays(displays),
      m_host(host),
      m_settings(std::move(settings)),
      m_clock(clock ? std::move(clock)
                    : SlideClockFactory([] { return std::make_unique<SteadySlideClock>(); }))
{
}

TrayHelper::~TrayHelper() = default;

QCoro::Task<void> TrayHelper::showWindow()
{
    if (m_window.isVisible()) {
        m_window.focus();
        co_return;
    }
    m_focusLeftDuringShow = false;
    co_await slideWindow(true);
    // The user went to another program while the window slid in, and the blur that told so
    // found the slide running, which keeps the window: it goes now, as that blur would have
    // sent it, unless a newer slide has the window.
    if (m_focusLeftDuringShow && !m_isWindowAnimating && !m_settings.keepOnTop() &&
        m_window.isVisible())
        co_await hideWindow();
}

QCoro::Task<void> TrayHelper::hideWindow()
{
    m_hasHidden = true;
    co_await slideWindow(false);
}

QCoro::Task<void> TrayHelper::toggleWindow()
{
    if (m_window.isVisible())
        co_await hideWindow();
    else
        co_await showWindow();
}

QCoro::Task<TrayHelper::FrameMargins> TrayHelper::frameMargins()
{
    const std::optional<qint64> packed = co_await m_host.getDwmBounds();
    const qint64 bits = packed.value_or(0);
    const auto byte = [bits](int index) { return double((bits >> (8 * index)) & 0xff); };
    FrameMargins margins;
    margins.left = byte(0);
    margins.top = byte(1);
    margins.right = byte(2);
    margins.bottom = byte(3);
    co_return margins;
}

QCoro::Task<double> TrayHelper::frameExtraWidth()
{
    const FrameMargins m = co_await frameMargins();
    co_return (m.left + m.right) / m_window.pixelRatio();
}

QCoro::Task<QRectF> TrayHelper::computeDockedBounds(bool onRight, double wanted)
{
    const FrameMargins m = co_await frameMargins();
    const double a = m_window.pixelRatio();
    const std::optional<Display> primary = m_displays.primaryDisplay();
    if (!primary)
        throw std::runtime_error("No display to dock the window on");
    const double d = primary->scaleFactor.value_or(a);
    const QSizeF area = primary->workAreaSize.value_or(primary->size);
    const QPointF corner = primary->workAreaPosition.value_or(QPointF(0, 0));
    const double width = std::min(wanted, area.width() - (m.left + m.right) / a);
    const double x = onRight ? corner.x() + area.width() - width + m.right / a
                             : corner.x() - m.left / a;
    // The top margin lies above the work area, as the left margin lies beyond it on the left
    // side: with the height below, the visible window then fills the work area exactly.
    const double left = x * d / a;
    const double top = (corner.y() - m.top / a) * d / a;
    co_return QRectF(QPointF(left, top),
                     QPointF(left + width, top + area.height() + (m.top + m.bottom) / a));
}

QCoro::Task<QRectF> TrayHelper::offScreenRect(QRectF docked, bool onRight)
{
    const double extra = co_await frameExtraWidth();
    const double shift = docked.width() + extra;
    co_return docked.translated(onRight ? shift : -shift, 0);
}

QRectF TrayHelper::displayRect(const Display &display, double primaryScale)
{
    const QPointF corner = display.workAreaPosition.value_or(QPointF(0, 0));
    const double k = display.scaleFactor.value_or(primaryScale) / primaryScale;
    return QRectF(QPointF(corner.x() * k, corner.y() * k),
                  QPointF((display.size.width() + corner.x()) * k,
                          (display.size.height() + corner.y()) * k));
}

bool TrayHelper::canSlideWindow(const QRectF &off) const
{
    try {
        const QList<Display> displays = m_displays.displays();
        if (displays.isEmpty())
            return false;
        const std::optional<Display> primary = m_displays.primaryDisplay();
        const double s = primary ? primary->scaleFactor.value_or(1.0) : 1.0;
        for (const Display &display : displays) {
            const QRectF r = displayRect(display, s);
            if (off.left() < r.right() && off.right() > r.left() && off.top() < r.bottom() &&
                off.bottom() > r.top())
                return false;
        }
        return true;
    } catch (const std::exception &e) {
        log().log(LogLevel::Warning, QStringLiteral("Failed to resolve display for slide animation"),
                  errorText(e));
        return true;
    }
}

void TrayHelper::fixSize(double height)
{
    const QSizeF minimum(minimumWidth, height);
    const QSizeF maximum(maximumWidth, height);
    m_window.setMinimumSize(minimum);
    m_window.setMaximumSize(maximum);
}

QCoro::Task<void> TrayHelper::slideWindow(bool show)
{
    const AnimatingFlag animating(m_isWindowAnimating);
    const bool onRight = m_settings.windowOnRight();
    const double width = m_window.bounds().width();
    QRectF docked = co_await computeDockedBounds(onRight, width);
    QRectF off = co_await offScreenRect(docked, onRight);

    if (m_settings.slideAnimation() && canSlideWindow(off)) {
        auto run = std::make_shared<SlideRun>();
        run->show = show;
        if (show) {
            const double ratio = m_window.pixelRatio();
            fixSize(off.height());
            m_window.setBounds(off, false);
            m_window.showStarting();
            co_await m_host.showActivate();
            if (m_window.pixelRatio() != ratio) {
                // Shown on a display of another scale: dock again with the new ratio.
                docked = co_await computeDockedBounds(onRight, width);
                off = co_await offScreenRect(docked, onRight);
                m_window.setBounds(off, false);
            }
            run->start = off;
            run->end = docked;
        } else {
            run->start = docked;
            run->end = off;
        }
        run->docked = docked;
        run->generation = ++m_windowAnimationGeneration;
        run->clock = m_clock();
        run->clock->start();
        run->timer.setInterval(tickMs);
        const std::weak_ptr<SlideRun> ticking = run;
        connect(&run->timer, &QTimer::timeout, this, [this, ticking] {
            if (const std::shared_ptr<SlideRun> current = ticking.lock())
                slideAnimationTick(current);
        });
        run->timer.start();
        if (!run->isCompleted())
            co_await qCoro(run.get(), &SlideRun::completed);
        run->timer.stop();
        if (run->error())
            std::rethrow_exception(run->error());
        co_return;
    }

    if (show) {
        const double ratio = m_window.pixelRatio();
        fixSize(docked.height());
        m_window.setBounds(docked, false);
        co_await m_host.showActivate();
        if (m_window.pixelRatio() != ratio) {
            docked = co_await computeDockedBounds(onRight, width);
            m_window.setBounds(docked, false);
        }
        m_window.focus();
    } else {
        m_window.hide();
    }
}

void TrayHelper::slideAnimationTick(const std::shared_ptr<SlideRun> &run)
{
    if (m_windowAnimationGeneration != run->generation) {
        // A newer slide has taken the window over.
        run->complete();
        return;
    }
    const double t = std::min(1.0, double(run->clock->elapsedMs()) / slideMs);
    const double e = (run->show ? showCurve : hideCurve).valueAt(t);
    const double x = run->start.left() + (run->end.left() - run->start.left()) * e;
    const double y = run->docked.top();
    const bool last = t >= 1;
    if (last)
        run->timer.stop();  // the end step runs once, after this tick's move
    moveForTick(run, x, y, last);
}

QCoro::Task<void> TrayHelper::moveForTick(std::shared_ptr<SlideRun> run, double x, double y,
                                          bool last)
{
    try {
        co_await m_host.moveWindowNA(x, y, m_window.pixelRatio());
        // A newer slide may have started while this move was on its way; the window is its.
        if (!last || run->isCompleted() || m_windowAnimationGeneration != run->generation)
            co_return;
        if (run->show) {
            // The moves go by whole logical pixels; the window manager's own placement lands
            // on the server pixels of the docked edge at a fractional scale too.
            m_window.setBounds(run->docked, false);
            m_focusLeftDuringShow = !m_window.focusAfterShow();
        } else
            m_window.hide();
        run->complete();
    } catch (...) {
        // A failed move ends the run with its error; the window stays where the last move
        // put it.
        run->complete(std::current_exception());
    }
}

}  // namespace ostrel
