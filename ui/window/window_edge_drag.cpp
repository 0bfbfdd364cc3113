#include "window_edge_drag.h"

#include <QCursor>
#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace ostrel {

WindowEdgeDrag::WindowEdgeDrag(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::SizeHorCursor);
}

void WindowEdgeDrag::setOuterEdgeRight(bool right)
{
    if (right == m_outerEdgeRight)
        return;
    m_outerEdgeRight = right;
    emit outerEdgeRightChanged();
}

void WindowEdgeDrag::setMinimumWidth(qreal width)
{
    if (width == m_minimumWidth)
        return;
    m_minimumWidth = width;
    emit minimumWidthChanged();
}

void WindowEdgeDrag::setMaximumWidth(qreal width)
{
    if (width == m_maximumWidth)
        return;
    m_maximumWidth = width;
    emit maximumWidthChanged();
}

void WindowEdgeDrag::setDragging(bool on)
{
    if (on == m_dragging)
        return;
    m_dragging = on;
    emit draggingChanged();
}

void WindowEdgeDrag::mousePressEvent(QMouseEvent *event)
{
    if (!window() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressX = event->globalPosition().x();
    m_start = window()->geometry();
    m_requested = m_start;
    setDragging(true);
    event->accept();
}

void WindowEdgeDrag::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        follow(event->globalPosition().x());
}

void WindowEdgeDrag::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    follow(event->globalPosition().x());
    setDragging(false);
}

void WindowEdgeDrag::mouseUngrabEvent()
{
    // Another item or a popup took the pointer: the width stays where the drag left it.
    setDragging(false);
}

void WindowEdgeDrag::follow(qreal pointerX)
{
    QQuickWindow *target = window();
    if (!target)
        return;
    const qreal moved = m_outerEdgeRight ? m_pressX - pointerX : pointerX - m_pressX;
    const qreal maximum = std::max(m_minimumWidth, m_maximumWidth);
    const int width = static_cast<int>(
        std::lround(std::clamp(m_start.width() + moved, m_minimumWidth, maximum)));
    if (width == m_requested.width())
        return;
    // One request for the place and the size: set apart, the window would stand a moment
    // with its outer edge off the screen's.
    const auto placed = [this](int w) {
        QRect rect = m_start;
        rect.setWidth(w);
        if (m_outerEdgeRight)
            rect.moveRight(m_start.right());
        return rect;
    };
    const QRect wanted = placed(width);
    // Qt drops a request for the geometry it takes the window to have; the server's news of an
    // earlier step can make it take that while a later step is still on its way, which would
    // then be where the drag ends. A pixel beside it first makes the request go out.
    if (target->geometry() == wanted)
        target->setGeometry(placed(width < maximum ? width + 1 : width - 1));
    target->setGeometry(wanted);
    m_requested = wanted;
}

}  // namespace ostrel
