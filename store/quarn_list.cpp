#include "store/quarn_list.h"

#include "store/quarn_error.h"
#include "store/type_registry.h"

#include <QStringList>

namespace quarn {

QuarnList::QuarnList(QString boxName, QList<StoreKey> keys, const TypeRegistry *engine)
    : m_boxName(std::move(boxName)), m_keys(std::move(keys)), m_engine(engine)
{
}

std::shared_ptr<Box> QuarnList::findBox() const
{
    const QuarnListResolver *resolver = m_engine ? m_engine->listResolver() : nullptr;
    return resolver ? resolver->openBoxOrNull(m_boxName) : nullptr;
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
        else if (const QuarnListResolver *resolver = m_engine ? m_engine->listResolver() : nullptr)
            m_objectsCache = resolver->resolveQuarnList(*this);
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
