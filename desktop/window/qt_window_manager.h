#pragma once

#include "desktop/window/window_manager.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <functional>
#include <optional>

namespace ostrel {

// The window manager facility over a QWindow (the program's QQuickWindow, or any other).
// Bounds are the frame geometry; the docked window has no decorations, so they are the
// window's own geometry, and it stays out of the task bar and the pager. setBounds places the
// window on the server pixels nearest the rectangle that do not go beyond it (at a fractional
// scale a rounded size could overhang the screen's edge by a pixel), and lets the size hints
// follow when that moves the fixed height by a pixel. Events:
// - "show" when the window is shown; "focus" and "blur" when it gains and loses the focus (a
//   focus that the window manager takes while it moves or resizes the window for the user (a
//   drag with its modifier) is not lost: the window asks for it back once the button is let
//   go);
// - "close" when a close request arrives while prevent-close is on (the request is refused);
// - "moved" and "resized" once the geometry has been still for settleMs with no pointer button
//   held (the user has let go). Geometry changes that end where this facility itself put the
//   window, or that happen while it is hidden, are not reported.
// The window must outlive this object or be destroyed with it; calls on a destroyed window
// fail with std::runtime_error. GUI thread only.
class QtWindowManager : public QObject, public WindowManager {
    Q_OBJECT
public:
    // pointerButtonsHeld tells whether the user still holds a pointer button (the window
    // manager's move or resize is not finished yet); null: the platform's answer.
    explicit QtWindowManager(QWindow &window, std::function<bool()> pointerButtonsHeld = nullptr,
                             QObject *parent = nullptr);
    ~QtWindowManager() override;

    QRectF bounds() const override;
    void setBounds(const QRectF &bounds, bool animate) override;
    void setMinimumSize(const QSizeF &size) override;
    void setMaximumSize(const QSizeF &size) override;
    bool isVisible() const override;
    void focus() override;
    void showStarting() override
    {
        m_focusGivenAway = false;
        m_focusedSinceShow = false;
    }
    bool focusAfterShow() override;
    void hide() override;
    void setPreventClose(bool on) override { m_preventClose = on; }
    double pixelRatio() const override;

    QWindow *window() const { return m_window; }

    static constexpr int settleMs = 250;
    static constexpr int animationMs = 200;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWindow &checkedWindow() const;
    void applyFrameRect(const QRect &frame);
    QSize clientSize(const QSizeF &frameSize) const;
    QRect placeable(const QRectF &bounds) const;
    void onGeometrySettled();

    QPointer<QWindow> m_window;
    std::function<bool()> m_pointerButtonsHeld;
    bool m_preventClose = false;
    QTimer m_settle;
    QTimer m_blurPending;  // a focus taken by the window manager's move or resize, until it ends
    // The focus went from the window to another one since the show started.
    bool m_focusGivenAway = false;
    bool m_focusedSinceShow = false;
    bool m_pressOpen = false;  // a press on the window whose release it has not seen
    QElapsedTimer m_pressClock;
    static constexpr int grabAfterPressMs = 1000;
    // The frame geometry last settled or last asked for here: a change that ends there is not
    // the user's.
    QRect m_reference;
    // The last request, while the window has not been seen there yet: a settle elsewhere waits
    // a few more rounds for the window manager.
    std::optional<QRect> m_pendingTarget;
    int m_pendingChecks = 0;
    static constexpr int pendingChecks = 8;
    QVariantAnimation m_animation;
};

}  // namespace ostrel
