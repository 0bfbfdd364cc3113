#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace ostrel {

// Receives the program window's events by name: "show", "close" (a close request while
// prevent-close is on), "blur", "focus", "resized" and "moved" (a resize or move that the user
// has finished, not each step of it).
class WindowEventListener {
public:
    virtual ~WindowEventListener() = default;
    virtual void onWindowEvent(const QString &eventName) = 0;
};

// The window manager facility: the program's one window as the docking sees it. Bounds are
// the window's outer rectangle in logical pixels of its own pixel ratio. Every operation may
// fail with an exception, which reaches its caller. GUI thread only.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    virtual QRectF bounds() const = 0;
    // Animated, the window glides to the rectangle; either way the call returns at once.
    virtual void setBounds(const QRectF &bounds, bool animate) = 0;
    virtual void setMinimumSize(const QSizeF &size) = 0;
    virtual void setMaximumSize(const QSizeF &size) = 0;
    virtual bool isVisible() const = 0;
    virtual void focus() = 0;
    // A show is starting (the window is placed and asked to come to the front).
    virtual void showStarting() {}
    // The end of a show that took a while (a slide). Returns false when the focus went from the
    // window to another one since showStarting() and has not come back: the user moved on while
    // the window came, and the focus stays where they put it. Otherwise focus(), unless the
    // window has had the focus since showStarting(): it has it still, or the news that it lost
    // it is on its way (toolkits tell a focus loss late), and asking again would take it back.
    virtual bool focusAfterShow()
    {
        focus();
        return true;
    }
    virtual void hide() = 0;
    // On: a close request does not close the window but arrives as the "close" event.
    virtual void setPreventClose(bool on) = 0;
    // The device pixel ratio of the window at the moment of the call.
    virtual double pixelRatio() const = 0;

    // A listener stays registered until removed; it must be removed before it is destroyed.
    void addListener(WindowEventListener *listener) { m_listeners.append(listener); }
    void removeListener(WindowEventListener *listener) { m_listeners.removeAll(listener); }

protected:
    void emitWindowEvent(const QString &eventName)
    {
        // A listener may remove itself while it handles the event.
        const QList<WindowEventListener *> listeners = m_listeners;
        for (WindowEventListener *listener : listeners) {
            if (m_listeners.contains(listener))
                listener->onWindowEvent(eventName);
        }
    }

private:
    QList<WindowEventListener *> m_listeners;
};

}  // namespace ostrel
