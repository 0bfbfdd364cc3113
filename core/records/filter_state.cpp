#include "filter_state.h"

#include <QHashFunctions>

namespace ostrel {

FilterState FilterState::copyWith(const Changes &c) const
{
    FilterState next = *this;
    if (c.searchString)
        next.searchString = *c.searchString;
    if (c.filterAppName)
        next.filterAppName = *c.filterAppName;
    if (c.filterTypeIndex)
        next.filterTypeIndex = *c.filterTypeIndex;
    if (c.filterFavorites)
        next.filterFavorites = *c.filterFavorites;
    return next;
}

QString FilterState::toString() const
{
    const QString none = QStringLiteral("null");
    return QStringLiteral("FilterState(searchString: ") + searchString
           + QStringLiteral(", filterAppName: ") + filterAppName.value_or(none)
           + QStringLiteral(", filterTypeIndex: ")
           + (filterTypeIndex ? QString::number(*filterTypeIndex) : none)
           + QStringLiteral(", filterFavorites: ")
           + (filterFavorites ? QStringLiteral("true") : QStringLiteral("false"))
           + QLatin1Char(')');
}

QVariantMap FilterState::toMap() const
{
    return {
        {QStringLiteral("searchString"), searchString},
        {QStringLiteral("filterAppName"), filterAppName ? QVariant(*filterAppName) : QVariant()},
        {QStringLiteral("filterTypeIndex"),
         filterTypeIndex ? QVariant(*filterTypeIndex) : QVariant()},
        {QStringLiteral("filterFavorites"), filterFavorites},
    };
}

size_t qHash(const FilterState &filter, size_t seed)
{
    return qHashMulti(seed, filter.searchString, filter.filterAppName.value_or(QString()),
                      filter.filterAppName.has_value(), filter.filterTypeIndex.value_or(-1),
                      filter.filterTypeIndex.has_value(), filter.filterFavorites);
}

}  // namespace ostrel
