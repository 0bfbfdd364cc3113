#include "qt_window_manager.h"

#include "desktop/platform/pointer_buttons.h"
#include "desktop/platform/taskbar_hints.h"
#include "desktop/window/pixel_grid.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>

#include <stdexcept>

namespace ostrel {

namespace {

QRect wholePixels(const QRectF &rect)
{
    return QRect(qRound(rect.left()), qRound(rect.top()), qRound(rect.width()),
                 qRound(rect.height()));
}

}  // namespace

QtWindowManager::QtWindowManager(QWindow &window, std::function<bool()> pointerButtonsHeldFn,
                                 QObject *parent)
    : QObject(parent),
      m_window(&window),
      m_pointerButtonsHeld(pointerButtonsHeldFn ? std::move(pointerButtonsHeldFn)
                                                : std::function<bool()>(pointerButtonsHeld)),
      m_reference(window.frameGeometry())
{
    // Docked at a screen edge, the window needs no title bar or borders of the window manager.
    window.setFlags(window.flags() | Qt::FramelessWindowHint);
    window.installEventFilter(this);

    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &QtWindowManager::onGeometrySettled);

    m_blurPending.setInterval(50);
    connect(&m_blurPending, &QTimer::timeout, this, [this] {
        if (!m_window || m_pointerButtonsHeld())
            return;
        m_blurPending.stop();
        m_pressOpen = false;
        if (!m_window->isActive())
            m_window->requestActivate();
    });

    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) {
                if (m_window)
                    applyFrameRect(wholePixels(value.toRectF()));
            });
}

QtWindowManager::~QtWindowManager()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QWindow &QtWindowManager::checkedWindow() const
{
    if (!m_window)
        throw std::runtime_error("The program's window is gone");
    return *m_window;
}

QRectF QtWindowManager::bounds() const
{
    return QRectF(checkedWindow().frameGeometry());
}

QSize QtWindowManager::clientSize(const QSizeF &frameSize) const
{
    const QMargins margins = checkedWindow().frameMargins();
    return QSize(qRound(frameSize.width()) - margins.left() - margins.right(),
                 qRound(frameSize.height()) - margins.top() - margins.bottom());
}

void QtWindowManager::applyFrameRect(const QRect &frame)
{
    QWindow &window = checkedWindow();
    const QMargins margins = window.frameMargins();
    window.setGeometry(frame.marginsRemoved(margins));
}

QRect QtWindowManager::placeable(const QRectF &bounds) const
{
    QWindow &window = checkedWindow();
    // The screen Qt takes for the geometry: the one under the rectangle's centre, else the
    // window's own (a rectangle beyond every screen, where a slide starts).
    const QScreen *screen = QGuiApplication::screenAt(bounds.center().toPoint());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return wholePixels(bounds);
    return snapToServerPixels(bounds, screen->devicePixelRatio(), QRectF(screen->geometry()));
}

void QtWindowManager::setBounds(const QRectF &bounds, bool animate)
{
    QWindow &window = checkedWindow();
    m_animation.stop();
    const QRect target = placeable(bounds);
    m_reference = target;
    // Until the window manager has carried the request out, the window reports where it was or
    // where the window manager first mapped it: that is not a change of the user's.
    m_pendingTarget = window.frameGeometry() != target ? std::optional<QRect>(target) : std::nullopt;
    m_pendingChecks = pendingChecks;
    // The snapped size may lie a pixel beside the fixed size asked for: the hints follow it,
    // or the window manager would refuse it.
    const QSize client = clientSize(QSizeF(target.size()));
    if (client.height() < window.minimumHeight() || client.height() > window.maximumHeight()) {
        window.setMinimumHeight(client.height());
        window.setMaximumHeight(client.height());
    }
    if (client.width() < window.minimumWidth())
        window.setMinimumWidth(client.width());
    if (client.width() > window.maximumWidth())
        window.setMaximumWidth(client.width());
    if (animate && window.isVisible()) {
        m_animation.setStartValue(QRectF(window.frameGeometry()));
        m_animation.setEndValue(QRectF(target));
        m_animation.start();
    } else {
        applyFrameRect(target);
    }
}

void QtWindowManager::setMinimumSize(const QSizeF &size)
{
    checkedWindow().setMinimumSize(clientSize(size));
}

void QtWindowManager::setMaximumSize(const QSizeF &size)
{
    checkedWindow().setMaximumSize(clientSize(size));
}

bool QtWindowManager::isVisible() const
{
    return checkedWindow().isVisible();
}

void QtWindowManager::focus()
{
    QWindow &window = checkedWindow();
    window.raise();
    window.requestActivate();
}

bool QtWindowManager::focusAfterShow()
{
    // Taken back at the end of a slide, the focus would send the keys the user types into the
    // program they went to (in the 400 ms of the slide) to this window instead. Qt tells a
    // focus loss only 400 ms after the server (it waits for the focus to reach another of its
    // windows), and a busy program later still: a window that has had the focus does not ask
    // again.
    if (m_focusGivenAway)
        return false;
    if (!m_focusedSinceShow)
        focus();
    return true;
}

void QtWindowManager::hide()
{
    checkedWindow().hide();
}

double QtWindowManager::pixelRatio() const
{
    return checkedWindow().devicePixelRatio();
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Sent before the window is mapped, when the window manager reads the hints.
        keepOutOfTaskbar(*m_window);
        emitWindowEvent(QStringLiteral("show"));
        break;
    case QEvent::Close:
        if (m_preventClose) {
            event->ignore();
            emitWindowEvent(QStringLiteral("close"));
            return true;
        }
        break;
    case QEvent::FocusIn:
        m_pressOpen = false;
        m_blurPending.stop();
        m_focusGivenAway = false;
        m_focusedSinceShow = true;
        emitWindowEvent(QStringLiteral("focus"));
        break;
    case QEvent::MouseButtonPress:
        m_pressOpen = true;
        m_pressClock.start();
        break;
    case QEvent::MouseButtonRelease:
        m_pressOpen = false;
        break;
    case QEvent::FocusOut:
        // A window manager that moves or resizes the window (a drag with its modifier) grabs the
        // input and the focus with it until the button is let go; the focus is the window's
        // again then. A press elsewhere takes the focus for good. The window manager's grab
        // comes after a press on the window whose release the window never saw (the window
        // manager takes it), soon after it; on a busy machine it may come only once the
        // pointer has moved far or the button is up already. (A press that began a drag and drop
        // is not seen released either, but the focus leaves long after it.)
        if ((m_pressOpen && m_pressClock.elapsed() < grabAfterPressMs) ||
            (m_pointerButtonsHeld() &&
             m_window->frameGeometry().marginsAdded(QMargins(8, 8, 8, 8)).contains(QCursor::pos())))
            m_blurPending.start();
        else {
            m_focusGivenAway = true;
            emitWindowEvent(QStringLiteral("blur"));
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        m_settle.start();
        break;
    default:
        break;
    }
    return false;
}

void QtWindowManager::onGeometrySettled()
{
    if (!m_window)
        return;
    if (m_pointerButtonsHeld() || m_animation.state() == QAbstractAnimation::Running) {
        m_settle.start();  // the user is still dragging, or the window still glides
        return;
    }
    const QRect now = m_window->frameGeometry();
    if (m_pendingTarget && now != *m_pendingTarget && m_pendingChecks > 0) {
        --m_pendingChecks;
        m_settle.start();
        return;
    }
    m_pendingTarget.reset();
    const QRect before = m_reference;
    m_reference = now;
    if (!m_window->isVisible() || now == before)
        return;
    emitWindowEvent(now.size() != before.size() ? QStringLiteral("resized")
                                                : QStringLiteral("moved"));
}

}  // namespace ostrel
