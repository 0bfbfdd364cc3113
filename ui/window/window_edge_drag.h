#pragma once

#include <QQuickItem>
#include <QRect>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The docked window's inner edge, dragged by the pointer: the window's width follows the
// pointer within minimumWidth..maximumWidth (logical pixels), its outer edge, top and height
// stay, and each step moves and resizes the window at once. The drag is this item's own, not
// the window manager's: the server's implicit grab of the press sends the window every motion
// and the release, however late anyone handles them, where a window manager slowed down by a
// busy machine took a handed-on resize over only once the button was up and the drag was lost.
// The release's position counts too (a busy program may see a whole drag at once). The
// window's geometry changes as any resize does; whoever watches the window stores the width
// when the geometry settles. The item resizes the window it is in; GUI thread only.
class WindowEdgeDrag : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The window's outer edge is its right one (the inner edge, dragged, is the left one).
    Q_PROPERTY(bool outerEdgeRight READ outerEdgeRight WRITE setOuterEdgeRight NOTIFY
                   outerEdgeRightChanged)
    Q_PROPERTY(qreal minimumWidth READ minimumWidth WRITE setMinimumWidth NOTIFY
                   minimumWidthChanged)
    Q_PROPERTY(qreal maximumWidth READ maximumWidth WRITE setMaximumWidth NOTIFY
                   maximumWidthChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    explicit WindowEdgeDrag(QQuickItem *parent = nullptr);

    bool outerEdgeRight() const { return m_outerEdgeRight; }
    void setOuterEdgeRight(bool right);
    qreal minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(qreal width);
    qreal maximumWidth() const { return m_maximumWidth; }
    void setMaximumWidth(qreal width);
    bool dragging() const { return m_dragging; }

signals:
    void outerEdgeRightChanged();
    void minimumWidthChanged();
    void maximumWidthChanged();
    void draggingChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    void follow(qreal pointerX);
    void setDragging(bool on);

    bool m_outerEdgeRight = true;
    qreal m_minimumWidth = 0;
    qreal m_maximumWidth = 1e6;
    bool m_dragging = false;
    // At the press: the pointer's place on the screen and the window's geometry. Screen
    // positions, because the window, and the item with it, moves under the pointer as the
    // inner edge follows it (and the window's own idea of its place may lag the server's).
    qreal m_pressX = 0;
    QRect m_start;
    QRect m_requested;  // the geometry this drag last asked for
};

}  // namespace ostrel
