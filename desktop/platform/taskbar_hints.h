#pragma once

class QWindow;

namespace ostrel {

// Asks the window manager to keep the window out of the task bar and the pager, before the
// window is next shown (the hints are read when it is mapped). Nothing where the platform
// has no such hints.
void keepOutOfTaskbar(QWindow &window);

}  // namespace ostrel
