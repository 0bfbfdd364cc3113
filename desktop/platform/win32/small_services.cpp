// The small facilities on Windows: the clipboard (through Qt, with the marks of programs that
// ask not to be recorded), the work areas, the pointer buttons, the task bar, and the process's
// privacy and working set; the taskbar's tray needs no watching.

#include "desktop/platform/clipboard_access_factory.h"
#include "desktop/platform/desktop_session.h"
#include "desktop/platform/pointer_buttons.h"
#include "desktop/platform/process_privacy.h"
#include "desktop/platform/taskbar_hints.h"
#include "desktop/platform/tray_hosts.h"
#include "desktop/platform/work_areas.h"
#include "desktop/platform/working_set.h"

#include "desktop/platform/win32/host_services.h"
#include "desktop/platform/win32/win32_clipboard_access.h"

#include <QGuiApplication>
#include <QWindow>

#include <windows.h>

namespace ostrel {

void probeWaylandCompositor(DesktopSession &) {}

std::unique_ptr<ClipboardAccess> createClipboardAccess(QObject *parent)
{
    return std::make_unique<Win32ClipboardAccess>(QGuiApplication::clipboard(), parent);
}

namespace {

// Windows gives every monitor's own work area as the screen's available geometry already.
class ToolkitWorkAreas : public WorkAreas {
public:
    using WorkAreas::WorkAreas;
    std::optional<QRect> workArea(QPoint) const override { return std::nullopt; }
};

}  // namespace

// Qt adds the icon again by itself when Explorer makes the taskbar anew (TaskbarCreated).
std::unique_ptr<TrayHostWatch> createTrayHostWatch(QObject *parent)
{
    return std::make_unique<TrayHostWatch>(parent);
}

std::unique_ptr<WorkAreas> createWorkAreas(QObject *parent)
{
    return std::make_unique<ToolkitWorkAreas>(parent);
}

bool pointerButtonsHeld()
{
    return win32::pointerButtonHeld();
}

void keepOutOfTaskbar(QWindow &window)
{
    // A tool window has no taskbar button; the style is read when the window is next shown.
    const HWND handle = reinterpret_cast<HWND>(window.winId());
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
}

void makeProcessPrivate()
{
    // No crash dialog and no error report with a memory dump, which would hold copied
    // passwords and the history key. Files are private through the user's profile folders'
    // own access lists, which every file created below them inherits.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

void trimWorkingSet()
{
    // The system's own trim of a minimised window: pages leave the working set for the
    // standby list, from which the next touch takes them back.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void narrowToUser(const QString &)
{
    // The support folder lies in the user's roaming application data, whose access list
    // already admits the user, the system and the administrators only; the files inherit it.
}

}  // namespace ostrel
