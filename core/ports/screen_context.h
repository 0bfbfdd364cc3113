#pragma once

#include <QString>

namespace ostrel {

// A screen of the interface as the operations outside the interface tree see it: whether it is
// still shown, and its error message bar. The object stays valid for as long as its caller can
// reach it; isMounted() turns false once the screen is gone. GUI thread only.
class ScreenContext {
public:
    virtual ~ScreenContext() = default;

    virtual bool isMounted() const = 0;
    // Shows the text in the screen's error message bar.
    virtual void showErrorMessage(const QString &text) = 0;
};

}  // namespace ostrel
