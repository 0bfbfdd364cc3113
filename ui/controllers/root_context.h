#pragma once

#include "core/ports/screen_context.h"

#include <QPointer>
#include <QQuickItem>

namespace ostrel {

// The interface's root (AppRoot.qml) as the context that operations outside the interface
// tree report to: mounted while the item and its window live (shown or hidden), and its message bar.
class RootScreenContext : public ScreenContext {
public:
    explicit RootScreenContext(QQuickItem *root = nullptr) : m_root(root) {}
    void setRoot(QQuickItem *root);
    QQuickItem *root() const { return m_root; }

    bool isMounted() const override;
    // Shown in the root's message bar; dropped when the root is gone.
    void showErrorMessage(const QString &text) override;
    void showMessageBar(const QString &text, const QColor &background, const QColor &foreground);
    // The message bar's standing notice that the history waits for the keyring; kept for a
    // root given later.
    void setHistoryWaitsForKeyring(bool waits);

private:
    QPointer<QQuickItem> m_root;
    bool m_historyWaitsForKeyring = false;
};

}  // namespace ostrel
