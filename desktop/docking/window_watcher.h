#pragma once

#include "desktop/window/window_manager.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

namespace ostrel {

class TrayHelper;
class WindowPlacementHelper;

// Keeps the window docked and hides it when it is closed or loses the focus (unless
// keepOnTop). Listens to the window manager from its creation to its destruction and turns
// prevent-close on after the next frame. The handlers log their failures on "WindowWatcher";
// each event starts its handlers without waiting for earlier ones. The tray helper and the
// window manager must outlive it. GUI thread only.
class WindowWatcher : public QObject, public WindowEventListener {
    Q_OBJECT
public:
    // afterNextFrame runs its argument once the window has drawn its next frame (null: on the
    // next turn of the event loop); placementProvider gives the placement on the first build.
    WindowWatcher(TrayHelper &tray, std::function<WindowPlacementHelper &()> placementProvider,
                  std::function<void(std::function<void()>)> afterNextFrame = nullptr,
                  QObject *parent = nullptr);
    ~WindowWatcher() override;

    // The watcher's build: the first one takes the placement from its provider.
    void buildWindowWatcher();
    WindowPlacementHelper *windowPlacementInstance() const { return m_windowPlacementInstance; }

    void onWindowEvent(const QString &eventName) override;

    QCoro::Task<void> handleWindowEvent(QString eventName);
    QCoro::Task<void> handleWindowClose();
    QCoro::Task<void> handleWindowBlur();
    QCoro::Task<void> handleWindowFocus();
    QCoro::Task<void> handleWindowResized();
    QCoro::Task<void> handleWindowMoved();
    void enablePreventClose();
    // A display came, went or changed its work area: the window docks again, not animated,
    // unless a slide is running (it docks where the displays are when it starts). Failures
    // are logged.
    void onDisplaysChanged();
    QCoro::Task<void> handleDisplaysChanged();

signals:
    // "focus": the watcher's interface rebuilds.
    void rebuildRequested();

private:
    QCoro::Task<void> dispatch(QString eventName);

    TrayHelper &m_tray;
    std::function<WindowPlacementHelper &()> m_placementProvider;
    WindowPlacementHelper *m_windowPlacementInstance = nullptr;
};

}  // namespace ostrel
