#pragma once

#include "desktop/tray/tray_facility.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class AppTranslations;
class HostChannel;
class TrayHelper;

// The keys of the tray menu's items, in menu order.
enum class TrayEntry { open, close };
QString trayEntryName(TrayEntry entry);
// "TrayEntry." followed by the name.
QString toString(TrayEntry entry);

// The program's icon in the notification area: white on a dark taskbar, black on a light one,
// dark inside a light halo where the taskbar's colour is not known (it reads on both), the
// tooltip "Ostrel" and the menu "Show Ostrel" / "Quit" in the current language. Logs through
// "TrayHelper". The facility and the host must outlive it. GUI thread only.
class TrayIcon {
public:
    using TextsSource = std::function<std::shared_ptr<const AppTranslations>()>;

    // quit ends the program once it has closed its stores; texts gives the current language's
    // texts (null: the program's current language).
    TrayIcon(TrayFacility &tray, HostChannel &host, std::function<void()> quit,
             TextsSource texts = nullptr);

    // Removes any icon and builds it anew. A failure is logged as "Failed to init tray" and
    // skips the remaining steps; it does not reach the caller.
    QCoro::Task<void> initTray();
    // Removes the icon, then ends the program with exit code 0.
    void quitApp();

    const QList<TrayMenuItem> &currentMenu() const { return m_menu; }
    TrayFacility &facility() const { return m_tray; }

    static inline const QString whiteIcon = QStringLiteral("assets/img/tray_icon_white.ico");
    static inline const QString blackIcon = QStringLiteral("assets/img/tray_icon_black.ico");
    static inline const QString contrastIcon = QStringLiteral("assets/img/tray_icon_contrast.ico");

private:
    TrayFacility &m_tray;
    HostChannel &m_host;
    std::function<void()> m_quit;
    TextsSource m_texts;
    bool m_warnedNoTray = false;  // "Failed to init tray" for want of a tray, said once
    QList<TrayMenuItem> m_menu;
};

// Receives the tray's events from its creation to its destruction: a left press toggles the
// window unless it slides, a right press pops the menu up, a menu item shows the window or
// quits. Until the window's tray helper is given, the window's events do nothing. The tray
// icon and the tray helper must outlive it. GUI thread only.
class TrayWatcher : public QObject, public TrayListener {
    Q_OBJECT
public:
    TrayWatcher(TrayIcon &icon, TrayHelper *window, QObject *parent = nullptr);
    void setWindow(TrayHelper *window) { m_window = window; }
    ~TrayWatcher() override;

    void onTrayIconMouseDown() override;
    void onTrayIconRightMouseDown() override;
    void onTrayMenuItemClick(int id) override;

    QCoro::Task<void> handleTrayIconClick();
    void handleTrayIconRightClick();
    QCoro::Task<void> handleTrayMenuItemClick(int id);

private:
    // Runs a handler started by an event; its failure is logged, never lost.
    QCoro::Task<void> runHandler(QCoro::Task<void> handler);

    TrayIcon &m_icon;
    TrayHelper *m_window;
};

}  // namespace ostrel
