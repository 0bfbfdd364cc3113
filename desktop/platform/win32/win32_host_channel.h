#pragma once

#include "core/ports/host_channel.h"

#include <QPointer>

class QWindow;

namespace ostrel {

class EdgeMonitor;

// The host channel on Windows: each method is answered in the process from the Win32 calls
// of host_services.h, on the GUI thread. The edge monitor is the Qt one that polls the pointer
// (EdgeMonitor); a clipboard image goes through Qt's clipboard, which offers it as a bitmap.
class Win32HostChannel : public HostChannel {
    Q_OBJECT
public:
    explicit Win32HostChannel(QObject *parent = nullptr);
    ~Win32HostChannel() override;

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override;

    // The window that showActivate, getDwmBounds and moveWindowNA act on; without one, the
    // application's only top-level window.
    void setWindow(QWindow *window) { m_window = window; }

private:
    QVariant invoke(const QString &method, const QVariantMap &arguments);
    QWindow *programWindow() const;

    QPointer<QWindow> m_window;
    EdgeMonitor *m_edgeMonitor;
};

}  // namespace ostrel
