# Linux: X11 through XCB, the freedesktop services on the session bus, the Secret Service.
target_sources(ostrel_desktop PRIVATE
  platform/linux/auto_start_factory.cpp
  platform/linux/clipboard_access_factory.cpp
  platform/linux/host_channel_factory.cpp
  platform/linux/pointer_buttons.cpp
  platform/linux/taskbar_hints.cpp
  platform/linux/tray_hosts.cpp
  platform/linux/secure_storage_factory.cpp
  platform/linux/system_appearance_factory.cpp
  platform/linux/portal_appearance.cpp platform/linux/portal_appearance.h
  platform/linux/process_privacy.cpp
  platform/linux/working_set.cpp
  platform/linux/single_instance.cpp
  platform/linux/end_requests.cpp
  platform/linux/secret_service_storage.cpp platform/linux/secret_service_storage.h
  platform/linux/edge_monitor.cpp platform/linux/edge_monitor.h
  platform/linux/x11_edge_barrier.cpp platform/linux/x11_edge_barrier.h
  platform/linux/logind_sleep_notices.cpp platform/linux/logind_sleep_notices.h
  platform/linux/freedesktop_services.cpp platform/linux/freedesktop_services.h
  platform/linux/x11_clipboard_access.cpp platform/linux/x11_clipboard_access.h
  platform/linux/x11_selection_reader.cpp platform/linux/x11_selection_reader.h
  platform/linux/x11_connection.cpp platform/linux/x11_connection.h
  platform/linux/x11_front_app.cpp platform/linux/x11_front_app.h
  platform/linux/desktop_entry_names.cpp platform/linux/desktop_entry_names.h
  platform/linux/x11_host_channel.cpp platform/linux/x11_host_channel.h
  platform/linux/x11_window_backdrop.cpp platform/linux/x11_window_backdrop.h
  platform/linux/strut_work_area.cpp platform/linux/strut_work_area.h
  platform/linux/x11_work_areas.cpp platform/linux/x11_work_areas.h
  platform/linux/x11_paste_keystroke.cpp platform/linux/x11_paste_keystroke.h
  platform/linux/x11_user_time.cpp platform/linux/x11_user_time.h
  platform/linux/terminal_window_classes.cpp platform/linux/terminal_window_classes.h
  platform/linux/hid_keysyms.cpp platform/linux/hid_keysyms.h
  platform/linux/x11_global_hotkeys.cpp platform/linux/x11_global_hotkeys.h
  platform/linux/global_hotkeys_factory.cpp
  platform/linux/portal_request.cpp platform/linux/portal_request.h
  platform/linux/portal_global_shortcuts.cpp platform/linux/portal_global_shortcuts.h
  platform/linux/portal_remote_desktop.cpp platform/linux/portal_remote_desktop.h
  platform/linux/freedesktop_toasts.cpp platform/linux/freedesktop_toasts.h
  platform/linux/portal_share_sheet.cpp platform/linux/portal_share_sheet.h
  platform/linux/wayland_globals.cpp platform/linux/wayland_globals.h
  platform/linux/wayland_virtual_keyboard.cpp platform/linux/wayland_virtual_keyboard.h
  platform/linux/wayland_selection_reader.cpp platform/linux/wayland_selection_reader.h
  platform/linux/wayland_toplevels.cpp platform/linux/wayland_toplevels.h
)
pkg_check_modules(XCB_HOST REQUIRED IMPORTED_TARGET xcb xcb-xtest xcb-xfixes xcb-xkb xcb-randr xkbcommon xcb-xinput)
target_link_libraries(ostrel_desktop PRIVATE PkgConfig::XCB_HOST)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(ostrel_desktop PRIVATE PkgConfig::LIBSECRET Qt6::Network)

# Wayland: a connection of the program's own beside XWayland's, for what XWayland cannot do (the
# paste keystroke into Wayland programs, the clipboard of Wayland programs, the Wayland program
# in front). The protocols'
# client code is generated from their descriptions in protocols/.
pkg_check_modules(WAYLAND_HOST REQUIRED IMPORTED_TARGET wayland-client xkbcommon)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
set(wayland_protocols_out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${wayland_protocols_out})
foreach(protocol virtual-keyboard-unstable-v1 wlr-data-control-unstable-v1
                 wlr-foreign-toplevel-management-unstable-v1)
  set(xml ${CMAKE_CURRENT_SOURCE_DIR}/platform/linux/protocols/${protocol}.xml)
  add_custom_command(
    OUTPUT ${wayland_protocols_out}/${protocol}-client-protocol.h
           ${wayland_protocols_out}/${protocol}-protocol.c
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${wayland_protocols_out}/${protocol}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${wayland_protocols_out}/${protocol}-protocol.c
    DEPENDS ${xml}
    VERBATIM)
  target_sources(ostrel_desktop PRIVATE ${wayland_protocols_out}/${protocol}-client-protocol.h
                                        ${wayland_protocols_out}/${protocol}-protocol.c)
endforeach()
target_include_directories(ostrel_desktop PRIVATE ${wayland_protocols_out})
target_link_libraries(ostrel_desktop PRIVATE PkgConfig::WAYLAND_HOST)
