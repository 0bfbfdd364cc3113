#include "ui/controllers/root_context.h"

#include <QColor>
#include <QMetaObject>
#include <QQuickWindow>

namespace ostrel {

void RootScreenContext::setRoot(QQuickItem *root)
{
    m_root = root;
    if (m_root && m_historyWaitsForKeyring)
        m_root->setProperty("historyWaitsForKeyring", true);
}

void RootScreenContext::setHistoryWaitsForKeyring(bool waits)
{
    m_historyWaitsForKeyring = waits;
    if (m_root)
        m_root->setProperty("historyWaitsForKeyring", waits);
}

bool RootScreenContext::isMounted() const
{
    // A hidden window keeps its interface: the history goes on being captured while the window
    // is docked away or was never shown (a start at logon).
    return m_root && m_root->window();
}

void RootScreenContext::showErrorMessage(const QString &text)
{
    if (m_root)
        QMetaObject::invokeMethod(m_root, "showErrorMessage", Q_ARG(QString, text));
}

void RootScreenContext::showMessageBar(const QString &text, const QColor &background,
                                       const QColor &foreground)
{
    if (m_root)
        QMetaObject::invokeMethod(m_root, "showMessageBar", Q_ARG(QString, text),
                                  Q_ARG(QColor, background), Q_ARG(QColor, foreground));
}

}  // namespace ostrel
