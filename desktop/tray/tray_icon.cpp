#include "tray_icon.h"

#include "core/ports/host_channel.h"
#include "core/support/logging.h"
#include "desktop/docking/tray_helper.h"
#include "i18n/app_translations.h"
#include "i18n/locale_settings.h"

#include <algorithm>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("TrayHelper"));
}

constexpr TrayEntry trayEntries[] = {TrayEntry::open, TrayEntry::close};

}  // namespace

QString trayEntryName(TrayEntry entry)
{
    return entry == TrayEntry::open ? QStringLiteral("open") : QStringLiteral("close");
}

QString toString(TrayEntry entry)
{
    return QStringLiteral("TrayEntry.") + trayEntryName(entry);
}

TrayIcon::TrayIcon(TrayFacility &tray, HostChannel &host, std::function<void()> quit,
                   TextsSource texts)
    : m_tray(tray),
      m_host(host),
      m_quit(std::move(quit)),
      m_texts(texts ? std::move(texts) : TextsSource(currentTexts))
{
}

QCoro::Task<void> TrayIcon::initTray()
{
    try {
        m_tray.destroyIcon();
        m_menu.clear();
        const std::optional<bool> dark = co_await m_host.isDarkTaskbar();
        m_tray.setIcon(!dark ? contrastIcon : *dark ? whiteIcon : blackIcon);

        const std::shared_ptr<const AppTranslations> texts = m_texts();
        QList<TrayMenuItem> menu;
        menu.append(TrayMenuItem{.id = m_tray.nextMenuItemId(),
                                 .key = trayEntryName(TrayEntry::open),
                                 .label = texts->tray().showApp()});
        menu.append(TrayMenuItem{.id = m_tray.nextMenuItemId(),
                                 .key = trayEntryName(TrayEntry::close),
                                 .label = texts->tray().quit()});
        m_tray.setContextMenu(menu);
        m_menu = menu;
        m_tray.setToolTip(texts->appName());
        // The icon is set up all the same and docks when a tray comes (at logon the panel often
        // starts after the program); the warning is given once per run.
        if (!m_tray.trayAvailable() && !m_warnedNoTray) {
            m_warnedNoTray = true;
            log().log(LogLevel::Warning, QStringLiteral("Failed to init tray"),
                      QStringLiteral("No system tray is available on this desktop"));
        }
    } catch (const std::exception &e) {
        log().log(LogLevel::Warning, QStringLiteral("Failed to init tray"), errorText(e));
    }
}

void TrayIcon::quitApp()
{
    m_tray.destroyIcon();
    m_quit();
}

TrayWatcher::TrayWatcher(TrayIcon &icon, TrayHelper *window, QObject *parent)
    : QObject(parent), m_icon(icon), m_window(window)
{
    m_icon.facility().addListener(this);  // attachTrayListener
}

TrayWatcher::~TrayWatcher()
{
    m_icon.facility().removeListener(this);  // detachTrayListener
}

void TrayWatcher::onTrayIconMouseDown()
{
    runHandler(handleTrayIconClick());
}

void TrayWatcher::onTrayIconRightMouseDown()
{
    handleTrayIconRightClick();
}

void TrayWatcher::onTrayMenuItemClick(int id)
{
    runHandler(handleTrayMenuItemClick(id));
}

QCoro::Task<void> TrayWatcher::handleTrayIconClick()
{
    if (m_window && !m_window->isWindowAnimating())
        co_await m_window->toggleWindow();
}

void TrayWatcher::handleTrayIconRightClick()
{
    m_icon.facility().popUpContextMenu();
}

QCoro::Task<void> TrayWatcher::handleTrayMenuItemClick(int id)
{
    const QList<TrayMenuItem> menu = m_icon.currentMenu();
    const auto item = std::find_if(menu.begin(), menu.end(),
                                   [id](const TrayMenuItem &candidate) { return candidate.id == id; });
    if (item == menu.end())
        co_return;
    for (TrayEntry entry : trayEntries) {
        if (trayEntryName(entry) != item->key)
            continue;
        if (entry == TrayEntry::open) {
            if (m_window)
                co_await m_window->showWindow();
        } else {
            m_icon.quitApp();
        }
        co_return;
    }
}

QCoro::Task<void> TrayWatcher::runHandler(QCoro::Task<void> handler)
{
    try {
        co_await handler;
    } catch (const std::exception &e) {
        log().log(LogLevel::Warning, QStringLiteral("Failed to handle the tray icon's event"),
                  errorText(e));
    }
}

}  // namespace ostrel
