#include "quarn_list.h"

#include "quarn_engine.h"
#include "quarn_error.h"
#include "type_registry.h"

#include <QStringList>

namespace quarn {

QuarnList::QuarnList(QString boxName, QList<StoreKey> keys, const TypeRegistry *engine)
    : m_boxName(std::move(boxName)), m_keys(std::move(keys)), m_engine(engine)
{
}

std::shared_ptr<Box> QuarnList::findBox() const
{
    const auto *quarn = dynamic_cast<const Quarn *>(m_engine);
    return quarn ? quarn->openBoxOrNull(m_boxName) : nullptr;
}

std::shared_ptr<Box> QuarnList::box() const
{
    if (!m_boxCache) {
        m_boxCache = findBox();
        if (!m_boxCache)
            throw QuarnError(TypeRegistry::boxNotOpenMessage(m_boxName));
    }
    return m_boxCache;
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

StoreList QuarnList::sublist(qsizetype start, qsizetype end) const
{
    const StoreList &all = objects();
    const qsizetype stop = end < 0 ? all.size() : end;
    if (start < 0 || start > stop || stop > all.size())
        throw RangeError(QStringLiteral("Invalid range %1 to %2 of a list of %3.")
                             .arg(start)
                             .arg(stop)
                             .arg(all.size()));
    return all.mid(start, stop - start);
}

QString QuarnList::join(const QString &separator) const
{
    QStringList texts;
    for (const StoreValue &value : objects())
        texts.append(value.toString());
    return texts.join(separator);
}

}  // namespace quarn
