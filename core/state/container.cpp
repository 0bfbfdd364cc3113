#include "container.h"

namespace ostrel {

Container::Container(QObject *parent) : QObject(parent) {}

Container::~Container()
{
    // Later objects may depend on earlier ones; destroy in reverse order of creation.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
        m_objects.erase(*it);
}

}  // namespace ostrel
