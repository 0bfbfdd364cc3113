#pragma once

#include "desktop/docking/cubic_bezier.h"
#include "desktop/docking/docking_settings.h"
#include "desktop/docking/slide_run.h"
#include "desktop/window/display_list.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>

namespace ostrel {

class HostChannel;
class WindowManager;

// Shows and hides the program's window: docked at the left or right edge of the primary
// display's work area, sliding in and out over 400 ms in 16 ms ticks unless the slide setting
// is off or the start or end would show on another display. The run values (isWindowAnimating,
// windowAnimationGeneration) live here, for the one window of the run.
//
// Failures of the window manager and the host reach the caller of showWindow, hideWindow,
// toggleWindow and slideWindow; a run ends with its failure, never with the flag left set or a
// timer running. The facilities must outlive this object. GUI thread only.
class TrayHelper : public QObject {
    Q_OBJECT
public:
    TrayHelper(WindowManager &window, const DisplayList &displays, HostChannel &host,
               DockingSettings settings, SlideClockFactory clock = nullptr,
               QObject *parent = nullptr);
    ~TrayHelper() override;

    // Focuses a visible window, slides a hidden one in.
    QCoro::Task<void> showWindow();
    QCoro::Task<void> hideWindow();
    QCoro::Task<void> toggleWindow();
    QCoro::Task<void> slideWindow(bool show);

    // The docked rectangle for a side and a wanted width, on the primary display.
    QCoro::Task<QRectF> computeDockedBounds(bool onRight, double width);
    // The window's invisible frame margins left and right, in logical pixels.
    QCoro::Task<double> frameExtraWidth();
    // Whether the off-screen rectangle is clear of every display (touching does not count).
    bool canSlideWindow(const QRectF &offRect) const;
    // A display's work-area corner with its full size, scaled to the primary display's scale.
    static QRectF displayRect(const Display &display, double primaryScale);

    bool isWindowAnimating() const { return m_isWindowAnimating; }
    // Whether the window was ever asked to hide in this run (a key, the tray, the focus going
    // to another program): the start's own later show then leaves it hidden.
    bool hasHidden() const { return m_hasHidden; }
    int windowAnimationGeneration() const { return m_windowAnimationGeneration; }
    WindowManager &windowManager() const { return m_window; }
    const DockingSettings &settings() const { return m_settings; }

    static constexpr double minimumWidth = 280;
    static constexpr double maximumWidth = 650;
    static constexpr double defaultWidth = 400;
    static constexpr int tickMs = 16;
    static constexpr int slideMs = 400;
    static constexpr CubicBezier showCurve{0.215, 0.61, 0.355, 1.0};
    static constexpr CubicBezier hideCurve{0.55, 0.055, 0.675, 0.19};

private:
    // The frame margins of "getDwmBounds": left, top, right, bottom in physical pixels.
    struct FrameMargins {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    QCoro::Task<FrameMargins> frameMargins();
    QCoro::Task<QRectF> offScreenRect(QRectF docked, bool onRight);
    void fixSize(double height);
    void slideAnimationTick(const std::shared_ptr<SlideRun> &run);
    QCoro::Task<void> moveForTick(std::shared_ptr<SlideRun> run, double x, double y, bool last);

    WindowManager &m_window;
    const DisplayList &m_displays;
    HostChannel &m_host;
    DockingSettings m_settings;
    SlideClockFactory m_clock;
    bool m_isWindowAnimating = false;
    bool m_hasHidden = false;
    // The focus went to another program while the window slid in (focusAfterShow).
    bool m_focusLeftDuringShow = false;
    int m_windowAnimationGeneration = 0;
};

}  // namespace ostrel
