#pragma once

#include <QCoro/QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace ostrel {

class SettingsNotifier;

// What the main window reaches outside the interface, each a named slot that the program fills
// in; an empty slot is skipped.
struct MainWindowPorts {
    // The clipboard-change listener: started when the main window is set up, stopped when it
    // goes.
    std::function<void()> startClipboardListener;
    std::function<void()> stopClipboardListener;
    // Once, after the main window's first frame; at a start with the window hidden (a start at
    // logon), once the main window is set up, since a hidden window draws no frame.
    std::function<void()> onFirstFrame;
    bool windowHiddenAtStart = false;
    std::function<QCoro::Task<void>()> hideWindow;
    // Asks which parts to clear and clears them; reports its own failures.
    std::function<QCoro::Task<void>()> clearHistory;
    // The brightness reaction's two steps; their failures are ignored.
    std::function<QCoro::Task<void>()> initTray;
    std::function<QCoro::Task<void>()> applyWindowTheme;
    // Calls its argument whenever the desktop's brightness changes, until stopBrightnessWatch.
    std::function<void(std::function<void()>)> watchBrightness;
    std::function<void()> stopBrightnessWatch;
};

// The main window's ways out of the interface: its set-up and disposal (the clipboard-change
// listener, the first-frame work, the brightness observer), hiding the window, clearing the
// history and the keep-on-top setting. Every request is also announced by a signal, so that a
// component test created from QML (with no ports and no settings) sees it. GUI thread only; the
// settings notifier must outlive it.
class MainWindowServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool keepOnTop READ keepOnTop NOTIFY keepOnTopChanged)

public:
    explicit MainWindowServices(QObject *parent = nullptr);
    MainWindowServices(MainWindowPorts ports, SettingsNotifier *settings,
                       QObject *parent = nullptr);
    ~MainWindowServices() override;

    bool keepOnTop() const;
    Q_INVOKABLE void setKeepOnTop(bool value);

    // Steps 4 to 6 of the main window's set-up, for the screen item: starts the clipboard-change
    // listener, runs onFirstFrame after the screen's first frame (with the window hidden at
    // start: on the next turn of the event loop, and not again when the window is shown later),
    // observes the brightness.
    Q_INVOKABLE void initMainWindow(QQuickItem *screen);
    // The services' part of the disposal: stops observing the brightness, then the listener.
    Q_INVOKABLE void disposeMainWindow();
    // Not awaited: the window slides out.
    Q_INVOKABLE void hideWindow();
    Q_INVOKABLE void clearHistory();
    // After the next frame, 1 s later: initTray, then (while the screen is mounted)
    // applyWindowTheme; every failure of the two is ignored.
    Q_INVOKABLE void onBrightnessChanged();
    // Calls the function once, after the screen's next frame; never before initMainWindow.
    Q_INVOKABLE void runAfterFrame(const QJSValue &callback);

    bool clipboardListening() const { return m_listening; }

signals:
    void keepOnTopChanged();
    void hideWindowRequested();
    void clearHistoryRequested();
    void firstFrameShown();
    void brightnessHandled();

private:
    void runAfterNextFrame(std::function<void()> run);
    QCoro::Task<void> reactToBrightness();

    MainWindowPorts m_ports;
    SettingsNotifier *m_settings = nullptr;
    bool m_ownKeepOnTop = false;
    QPointer<QQuickItem> m_screen;
    bool m_listening = false;
    bool m_firstFrameScheduled = false;
};

}  // namespace ostrel
