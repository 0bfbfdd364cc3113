#include "quick_look.h"

#include <QQuickStyle>
#include <QQuickWindow>

namespace ostrel {

void applyQuickLook()
{
    // Our controls are drawn from the theme; the basic style is the one made for that.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Text as the desktop draws it, hinted glyphs from the font rasteriser: sharp at the small
    // sizes of the list, and cheap to fill. Distance-field text took 40 % of a scrolled frame
    // on a software renderer, and no text of ours is scaled or rotated, where it would be the
    // better choice.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

}  // namespace ostrel
