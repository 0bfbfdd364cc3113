# Windows: the registry Run key, DPAPI, RegisterHotKey, SendInput, the DWM frame and backdrop,
# the power and session notices. The Qt-free sources (qt_free_sources.cmake) are cross-compiled
# and tested under wine here (scripts/win-test.sh); the Qt-using adapters (qt_sources.cmake) are
# built only by a real Windows build with Qt for Windows, which this machine does not have, and
# type-checked here (scripts/win-qt-check.sh).
include(${CMAKE_SOURCE_DIR}/desktop/platform/win32/qt_free_sources.cmake)
include(${CMAKE_SOURCE_DIR}/desktop/platform/win32/qt_sources.cmake)
list(TRANSFORM OSTREL_WIN32_QT_FREE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
list(FILTER OSTREL_WIN32_QT_FREE_SOURCES EXCLUDE REGEX "/store/")
list(TRANSFORM OSTREL_WIN32_QT_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
target_sources(ostrel_desktop PRIVATE
  ${OSTREL_WIN32_QT_FREE_SOURCES}
  ${OSTREL_WIN32_QT_SOURCES}
  # Qt only, and so the same on both platforms: the pointer's dwell at the screen edge, and
  # the single instance, which finds no session bus on Windows and takes its local-socket
  # (named pipe) path.
  platform/linux/edge_monitor.cpp platform/linux/edge_monitor.h
  platform/linux/single_instance.cpp
)
target_compile_definitions(ostrel_desktop PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                  _WIN32_WINNT=0x0A00)
target_link_libraries(ostrel_desktop PRIVATE ${OSTREL_WIN32_SYSTEM_LIBS})
