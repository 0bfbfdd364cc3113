#pragma once

namespace ostrel {

// The toolkit-wide settings every window of the interface is drawn with, set once before the
// first window exists (the program, the Qt Quick Tests and the screenshot hosts alike).
void applyQuickLook();

}  // namespace ostrel
