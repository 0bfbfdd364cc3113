# The Windows adapters that use Qt, relative to the source root: the program's Windows build
# compiles them with the rest; here, without Qt for Windows, tests/win32/ type-checks each with
# the MinGW compiler against this machine's Qt headers (scripts/win-qt-check.sh).
set(OSTREL_WIN32_QT_SOURCES
  desktop/platform/win32/auto_start_factory.cpp
  desktop/platform/win32/dpapi_secure_storage.cpp
  desktop/platform/win32/registry_auto_start.cpp desktop/platform/win32/registry_auto_start.h
  desktop/platform/win32/win32_global_hotkeys.cpp
  desktop/platform/win32/win32_host_channel.cpp desktop/platform/win32/win32_host_channel.h
  desktop/platform/win32/power_notices.cpp
  desktop/platform/win32/end_requests.cpp
  desktop/platform/win32/dwm_window_backdrop.cpp
  desktop/platform/win32/registry_appearance.cpp
  desktop/platform/win32/balloon_toasts.cpp
  desktop/platform/win32/small_services.cpp
  desktop/platform/win32/win32_clipboard_access.cpp desktop/platform/win32/win32_clipboard_access.h
)
