#include "qt_tray_facility.h"

#include "core/support/display_format.h"
#include "desktop/platform/tray_hosts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QSystemTrayIcon>

#include <stdexcept>

namespace ostrel {

QtTrayFacility::QtTrayFacility(QString assetRoot, QObject *parent)
    : QObject(parent),
      m_assetRoot(assetRoot.isEmpty() ? assetRootPath() : std::move(assetRoot)),
      m_trayHosts(createTrayHostWatch())
{
    connect(m_trayHosts.get(), &TrayHostWatch::trayHostsChanged, this, &QtTrayFacility::followTray);
}

bool QtTrayFacility::trayAvailable() const
{
    return m_trayHosts->anyTray();
}

void QtTrayFacility::followTray()
{
    if (!m_wanted)
        return;
    const bool available = trayAvailable();
    // Qt docks an icon in an XEmbed tray that comes later by itself, but picks the kind of
    // icon (a StatusNotifierItem where a watcher runs) once, when the icon is made: a tray that
    // came, or came back, gets an icon made anew, with the same image, tooltip and menu.
    if (available && !m_trayWasAvailable)
        makeIcon();
    m_trayWasAvailable = available;
}

void QtTrayFacility::makeIcon()
{
    if (m_icon) {
        m_icon->hide();
        m_icon.reset();
    }
    QSystemTrayIcon &tray = icon();
    tray.setIcon(m_image);
    tray.setToolTip(m_toolTip);
    if (m_menu)
        tray.setContextMenu(m_menu.get());
    tray.show();
}

QtTrayFacility::~QtTrayFacility()
{
    destroyIcon();
}

QString QtTrayFacility::assetFile(const QString &assetPath) const
{
    return QDir(m_assetRoot).filePath(assetPath);
}

QSystemTrayIcon &QtTrayFacility::icon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        connect(m_icon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // Qt reports presses only: a left one as Trigger (or DoubleClick, when it
                    // follows another one closely), a right one as Context.
                    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                        notify([](TrayListener &l) { l.onTrayIconMouseDown(); });
                    else if (reason == QSystemTrayIcon::Context)
                        notify([](TrayListener &l) { l.onTrayIconRightMouseDown(); });
                },
                // After the press has been handled: a window that shows and takes the focus
                // inside the press would take the button's release from the icon.
                Qt::QueuedConnection);
    }
    return *m_icon;
}

void QtTrayFacility::destroyIcon()
{
    m_wanted = false;
    if (m_icon)
        m_icon->hide();
    m_icon.reset();
    m_menu.reset();
    m_image = QIcon();
    m_toolTip.clear();
}

void QtTrayFacility::setIcon(const QString &assetPath)
{
    // The tray's menu is a widget: a program without a widget application has no tray.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("No system tray is available on this desktop");
    const QString file = assetFile(assetPath);
    QImageReader reader(file);
    if (!reader.canRead()) {
        throw std::runtime_error(QStringLiteral("Cannot read the tray icon %1: %2")
                                     .arg(file, reader.errorString())
                                     .toStdString());
    }
    m_image = QIcon(file);
    m_wanted = true;
    m_trayWasAvailable = trayAvailable();
    // Without a tray, Qt is not asked yet: it would settle now which kind of tray it uses.
    if (m_icon) {
        m_icon->setIcon(m_image);
        m_icon->show();
    } else if (m_trayWasAvailable) {
        makeIcon();
    }
}

void QtTrayFacility::setToolTip(const QString &text)
{
    m_toolTip = text;
    if (m_icon)
        m_icon->setToolTip(text);
}

void QtTrayFacility::setContextMenu(const QList<TrayMenuItem> &items)
{
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuItem &item : items) {
        QAction *action = menu->addAction(item.label);
        action->setEnabled(item.enabled);
        action->setObjectName(item.key);
        const int id = item.id;
        connect(action, &QAction::triggered, this,
                [this, id] { notify([id](TrayListener &l) { l.onTrayMenuItemClick(id); }); },
                // After the menu has finished with the click: a handler may delete the menu
                // (Quit removes the icon), and the menu goes on using itself once the signal
                // returns.
                Qt::QueuedConnection);
    }
    if (m_icon)
        m_icon->setContextMenu(menu.get());
    m_menu = std::move(menu);
}

QString QtTrayFacility::toolTip() const
{
    return m_icon ? m_icon->toolTip() : QString();
}

QRect QtTrayFacility::iconGeometry() const
{
    return m_icon ? m_icon->geometry() : QRect();
}

}  // namespace ostrel
