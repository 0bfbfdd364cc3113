#include "ui/controllers/item_screen_context.h"

#include "ui/controllers/root_context.h"

namespace ostrel {

bool ItemScreenContext::isMounted() const
{
    return m_item && m_item->isVisible() && m_item->window() && m_root.isMounted();
}

void ItemScreenContext::showErrorMessage(const QString &text)
{
    m_root.showErrorMessage(text);
}

}  // namespace ostrel
