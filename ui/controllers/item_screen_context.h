#pragma once

#include "core/ports/screen_context.h"

#include <QPointer>
#include <QQuickItem>

namespace ostrel {

class RootScreenContext;

// A page of the interface as a screen context: mounted while the item lives, is visible and
// sits in a window; its error messages go to the root's message bar. The root must outlive it.
class ItemScreenContext : public ScreenContext {
public:
    ItemScreenContext(QQuickItem *item, RootScreenContext &root) : m_item(item), m_root(root) {}

    bool isMounted() const override;
    void showErrorMessage(const QString &text) override;

private:
    QPointer<QQuickItem> m_item;
    RootScreenContext &m_root;
};

}  // namespace ostrel
