#pragma once

#include "ui/controllers/settings_page_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include "ui/controllers/main_window_services.h"

#include <functional>
#include <memory>

class QQmlApplicationEngine;


namespace ostrel {

class AppInfo;
class Container;
class LanguageChoice;
class HistoryFilterController;
class HistoryListController;
class RootScreenContext;
class ShareSheet;
class SettingsController;
class TextsController;
class ThemeController;

// The interface's root: the theme, the texts and the program's facts handed to Main.qml with
// setInitialProperties, the window, and the root context that operations outside the
// interface report to. The theme follows only the two settings it depends on.
class RootApp : public QObject {
    Q_OBJECT
public:
    // `initTray` rebuilds the tray menu after a change of language; `settingsServices` are the
    // desktop services the settings screen reaches.
    RootApp(Container &container, std::function<QCoro::Task<void>()> initTray,
            SettingsPageServices settingsServices = {}, QObject *parent = nullptr);
    ~RootApp() override;
    RootApp(const RootApp &) = delete;
    RootApp &operator=(const RootApp &) = delete;

    // Loads the root; the window shows unless `showWindow` is false. The main window works
    // through the ports: its `onFirstFrame` runs once, after the main window's first frame, or
    // with the window kept hidden right after the set-up (a hidden window draws no frame); it
    // listens to the clipboard through them.
    // Fails when the root cannot be built.
    void start(bool showWindow, MainWindowPorts ports);
    // The share sheet the cards' Share uses; before start. It must outlive the root.
    void setShareSheet(ShareSheet *sheet) { m_shareSheet = sheet; }

    QQuickWindow *window() const { return m_window; }
    // Whether the theme in force is the dark one.
    bool darkTheme() const;
    // Whether the desktop prefers a dark look: the theme's "System" mode follows it.
    void setSystemDark(bool dark);
    RootScreenContext &rootContext() const { return *m_rootContext; }
    // The history list goes to its top after the window's next frame (a click on a toast);
    // nothing before start.
    void scrollHistoryToTop();
    SettingsController &settingsController() const { return *m_settings; }

private:
    // What a hidden window keeps no use for: its scene graph and graphics (rebuilt as it shows
    // again) and the decoded images beyond the first screen's at once; a second later, unless
    // it shows again, the heap that freed and the resident code (trimWorkingSet).
    void releaseWhileHidden();

    Container &m_container;
    std::unique_ptr<ThemeController> m_theme;
    std::unique_ptr<TextsController> m_texts;
    std::unique_ptr<AppInfo> m_appInfo;
    std::unique_ptr<LanguageChoice> m_languages;
    std::unique_ptr<RootScreenContext> m_rootContext;
    std::unique_ptr<HistoryFilterController> m_filter;
    std::unique_ptr<MainWindowServices> m_mainWindowServices;
    std::unique_ptr<HistoryListController> m_historyList;
    std::unique_ptr<SettingsController> m_settings;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QTimer m_hiddenTrim;
    ShareSheet *m_shareSheet = nullptr;
};

}  // namespace ostrel
