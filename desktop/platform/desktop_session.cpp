#include "desktop/platform/desktop_session.h"

#include <QtGlobal>

namespace ostrel {

DesktopSession currentDesktopSession()
{
    DesktopSession session;
    session.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                      || qEnvironmentVariable("XDG_SESSION_TYPE").compare(
                             QLatin1String("wayland"), Qt::CaseInsensitive)
                             == 0;
    session.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    return session;
}

QString desktopSessionNotice(const DesktopSession &session)
{
    if (!session.wayland)
        return {};
    const QString desktop = session.desktop.isEmpty() ? QString()
                                                      : QStringLiteral(" (") + session.desktop
                                                            + QStringLiteral(")");
    const QString paste =
        session.virtualKeyboard
            ? QStringLiteral("the paste keystroke reaches X11 programs through XTest and Wayland "
                             "programs through the compositor's virtual keyboard")
            : QStringLiteral("the paste keystroke reaches X11 programs through XTest and Wayland "
                             "programs through the desktop portal's remote-desktop keyboard where "
                             "it offers one (asked for at the first such paste; otherwise the entry "
                             "is left on the clipboard to paste by hand)");
    const QString copies =
        session.dataControl
            ? QStringLiteral("copies arrive through XWayland's clipboard, and through the "
                             "compositor's data control where XWayland withholds them")
            : QStringLiteral("copies arrive through XWayland's clipboard");
    const QString front =
        session.toplevelList
            ? QStringLiteral("the Wayland program in front is known from the compositor's "
                             "window list (the source application of its copies, a terminal's "
                             "paste keys)")
            : QStringLiteral("the Wayland program in front is not known (its copies have no "
                             "source application, and its paste keys are Ctrl+V, a terminal's "
                             "too)");
    return QStringLiteral("Wayland session") + desktop
           + QStringLiteral(": the program runs on XWayland; its hotkeys go through the desktop's "
                            "shortcuts portal where it offers one, and otherwise fire only while an "
                            "X11 window has the focus (bind \"ostrel --toggle-window\", "
                            "\"--paste-previous\" and \"--paste-sequential\" in the desktop's "
                            "keyboard settings), ")
           + paste + QStringLiteral(", ") + copies + QStringLiteral(", ") + front
           + QStringLiteral(", and the screen-edge trigger is off");
}

}  // namespace ostrel
