#include "store/internal/key_skip_list.h"

namespace quarn {

int compareKeys(const StoreKey &a, const StoreKey &b)
{
    if (a.isInt()) {
        if (!b.isInt())
            return -1;
        return a.intKey() < b.intKey() ? -1 : (a.intKey() > b.intKey() ? 1 : 0);
    }
    if (!b.isString())
        return 1;
    // By UTF-16 code units, spelled out so that no library's idea of text order creeps in.
    const QString &x = a.stringKey();
    const QString &y = b.stringKey();
    const qsizetype common = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t u = x.at(i).unicode();
        const char16_t v = y.at(i).unicode();
        if (u != v)
            return u < v ? -1 : 1;
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

}  // namespace quarn
