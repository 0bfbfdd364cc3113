#include "quarn_list.h"

#include "quarn_error.h"
#include "type_registry.h"

namespace quarn {

QuarnList::QuarnList(QString boxName, QList<StoreKey> keys, const TypeRegistry *engine)
    : m_boxName(std::move(boxName)), m_keys(std::move(keys)), m_engine(engine)
{
}

const StoreList &QuarnList::objects() const
{
    if (!m_objectsCache) {
        if (m_keys.isEmpty())
            m_objectsCache = StoreList();
        else if (m_engine)
            m_objectsCache = m_engine->resolveQuarnList(*this);
        else
            throw QuarnError(TypeRegistry::boxNotOpenMessage(m_boxName));
    }
    return *m_objectsCache;
}

}  // namespace quarn
