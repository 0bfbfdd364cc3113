#pragma once

#include <QString>

namespace ostrel {

// The toolkit-wide settings every window of the interface is drawn with, set once before the
// first window exists (the program, the Qt Quick Tests and the screenshot hosts alike).
void applyQuickLook();

// The program's scene graph renderer, chosen once after the application object and before the
// first window: OpenGL where a GPU draws it; Qt Quick's own software renderer where the only
// OpenGL is a software rasteriser, which draws our 2D scene for about a third of the CPU (a
// scrolled frame of the list at 10,000 entries: ~4 ms against ~12 on two cores).
// QT_QUICK_BACKEND or QSG_RHI_BACKEND, when set, choose instead, as the toolkit documents.
// The program alone chooses: the Qt Quick Tests keep the toolkit's default renderer, so that
// what they check and the pictures they grab do not change with the machine's graphics.
void chooseQuickRenderer();

// How the program is drawn and why, for the start's log: "OpenGL (<renderer>)", "software
// (OpenGL is <renderer>, a software rasteriser)", and so on. Empty before chooseQuickRenderer().
QString quickRendererDescription();

}  // namespace ostrel
