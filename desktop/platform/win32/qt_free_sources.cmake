# The Windows sources that use no Qt, relative to the source root: the program's Windows build
# compiles them with the rest, and tests/win32/cross/ cross-compiles them into a test program
# that runs under wine. Libraries they need: advapi32, crypt32, version, user32, dwmapi, shell32.
set(OSTREL_WIN32_QT_FREE_SOURCES
  desktop/platform/win32/win32_error.cpp desktop/platform/win32/win32_error.h
  desktop/platform/win32/registry_run_value.cpp desktop/platform/win32/registry_run_value.h
  desktop/platform/win32/version_info.cpp desktop/platform/win32/version_info.h
  desktop/platform/win32/dpapi_item_store.cpp desktop/platform/win32/dpapi_item_store.h
  desktop/platform/win32/hid_virtual_keys.cpp desktop/platform/win32/hid_virtual_keys.h
  desktop/platform/win32/hid_virtual_keys.inc
  desktop/platform/win32/window_frame.cpp desktop/platform/win32/window_frame.h
  desktop/platform/win32/paste_keystroke.cpp desktop/platform/win32/paste_keystroke.h
  desktop/platform/win32/host_services.cpp desktop/platform/win32/host_services.h
  desktop/platform/win32/message_window.cpp desktop/platform/win32/message_window.h
  desktop/platform/win32/hotkey_window.cpp desktop/platform/win32/hotkey_window.h
  desktop/platform/win32/notify_balloon.cpp desktop/platform/win32/notify_balloon.h
  desktop/platform/win32/clipboard_marks.cpp desktop/platform/win32/clipboard_marks.h
  store/internal/win32_file.cpp store/internal/win32_file.h
)
set(OSTREL_WIN32_SYSTEM_LIBS advapi32 crypt32 version user32 dwmapi shell32)
