#pragma once

#include "desktop/window/display_list.h"

class QScreen;

namespace ostrel {

// The displays as Qt's screens: the work area is the screen's available geometry, which the
// xcb platform takes from the window manager's work-area hint (_NET_WORKAREA); the scale
// factor is the screen's device pixel ratio.
class QtDisplayList : public DisplayList {
public:
    QList<Display> displays() const override;
    std::optional<Display> primaryDisplay() const override;

    static Display displayOf(const QScreen &screen);
};

}  // namespace ostrel
