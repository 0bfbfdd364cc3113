#include "store/store_key.h"

namespace quarn {

QString StoreKey::toString() const
{
    return isInt() ? QString::number(intKey()) : stringKey();
}

size_t qHash(const StoreKey &key, size_t seed) noexcept
{
    return key.isInt() ? ::qHash(key.intKey(), seed) : ::qHash(key.stringKey(), seed ^ 1u);
}

}  // namespace quarn
