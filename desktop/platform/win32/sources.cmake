# Windows: the registry Run key, DPAPI, RegisterHotKey, SendInput, the DWM frame and backdrop,
# the power and session notices. The Qt-free sources (qt_free_sources.cmake) are cross-compiled
# and tested under wine here (scripts/win-test.sh); the Qt-using adapters below are built only
# by a real Windows build with Qt for Windows, which this machine does not have.
include(${CMAKE_SOURCE_DIR}/desktop/platform/win32/qt_free_sources.cmake)
list(TRANSFORM OSTREL_WIN32_QT_FREE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
list(FILTER OSTREL_WIN32_QT_FREE_SOURCES EXCLUDE REGEX "/store/")
target_sources(ostrel_desktop PRIVATE
  ${OSTREL_WIN32_QT_FREE_SOURCES}
  platform/win32/dpapi_secure_storage.cpp
  platform/win32/registry_auto_start.cpp platform/win32/registry_auto_start.h
  platform/win32/win32_global_hotkeys.cpp
  platform/win32/win32_host_channel.cpp platform/win32/win32_host_channel.h
  platform/win32/power_notices.cpp
  platform/win32/end_requests.cpp
  platform/win32/dwm_window_backdrop.cpp
  platform/win32/registry_appearance.cpp
  platform/win32/unavailable_toasts.cpp
  platform/win32/small_services.cpp
  # Qt only, and so the same on both platforms: the pointer's dwell at the screen edge, and
  # the single instance, which finds no session bus on Windows and takes its local-socket
  # (named pipe) path.
  platform/linux/edge_monitor.cpp platform/linux/edge_monitor.h
  platform/linux/single_instance.cpp
)
target_compile_definitions(ostrel_desktop PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                  _WIN32_WINNT=0x0A00)
target_link_libraries(ostrel_desktop PRIVATE ${OSTREL_WIN32_SYSTEM_LIBS})
