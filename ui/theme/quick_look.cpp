#include "quick_look.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>

namespace ostrel {

namespace {

QString &rendererDescription()
{
    static QString description;
    return description;
}

// The OpenGL renderer's name as the driver gives it; empty when no context can be made.
QString openGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

// Mesa's llvmpipe and softpipe (and its old swrast, "Software Rasterizer"), Google's
// SwiftShader: OpenGL drawn by the CPU.
bool isSoftwareRasteriser(const QString &renderer)
{
    static const QStringList names = {QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
                                      QStringLiteral("software rasterizer"),
                                      QStringLiteral("swiftshader")};
    return std::any_of(names.begin(), names.end(), [&](const QString &name) {
        return renderer.contains(name, Qt::CaseInsensitive);
    });
}

}  // namespace

// Where the scene graph draws through OpenGL by default (the X11 and Wayland desktops; Windows
// and macOS draw through Direct3D and Metal), and the only OpenGL is a software rasteriser,
// the software renderer: a scrolled frame blends every card's area on the CPU, where the
// raster engine fills and blits the same scene for a third of the time.
void chooseQuickRenderer()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        rendererDescription() = QStringLiteral("as QT_QUICK_BACKEND or QSG_RHI_BACKEND asks");
        return;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) {
        rendererDescription() = QStringLiteral("the toolkit's default for ") + platform;
        return;
    }
    const QString renderer = openGlRenderer();
    if (renderer.isEmpty()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        rendererDescription() = QStringLiteral("software (no OpenGL context could be made)");
    } else if (isSoftwareRasteriser(renderer)) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        rendererDescription() = QStringLiteral("software (OpenGL is ") + renderer
                                + QStringLiteral(", a software rasteriser)");
    } else {
        rendererDescription() = QStringLiteral("OpenGL (") + renderer + QStringLiteral(")");
    }
}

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

QString quickRendererDescription()
{
    return rendererDescription();
}

}  // namespace ostrel
