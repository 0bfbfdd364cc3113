# Windows: the registry Run key, DPAPI, RegisterHotKey, SendInput, the DWM frame and toasts.
# Their implementations of the factories in desktop/platform/ go here; until they exist, say so
# at configure time instead of failing at link time.
message(FATAL_ERROR "The Windows desktop services (desktop/platform/win32/) are not written yet")
