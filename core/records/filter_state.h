#pragma once

#include "core/records/clipboard_entry.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ostrel {

// What the user has chosen to see of the history.
struct FilterState {
    QString searchString;                    // as typed
    std::optional<QString> filterAppName;    // only entries of this source application
    std::optional<int> filterTypeIndex;      // only entries of this entryTypeIndex
    bool filterFavorites = false;            // the favourites view

    // filterAppName and filterTypeIndex: a given none clears the value. searchString and
    // filterFavorites: left out keeps it.
    struct Changes {
        std::optional<QString> searchString;
        std::optional<std::optional<QString>> filterAppName;
        std::optional<std::optional<int>> filterTypeIndex;
        std::optional<bool> filterFavorites;
    };
    FilterState copyWith(const Changes &changes) const;

    // "FilterState(searchString: , filterAppName: null, filterTypeIndex: null, filterFavorites: false)"
    QString toString() const;
    QVariantMap toMap() const;

    friend bool operator==(const FilterState &, const FilterState &) = default;
};

size_t qHash(const FilterState &filter, size_t seed = 0);

// The visible part of the history for one filter.
struct FilteredHistory {
    FilterState filter;
    QList<ClipboardEntry> entries;   // in history order
    bool showSampleEntries = false;  // the interface appends its sample entries

    friend bool operator==(const FilteredHistory &, const FilteredHistory &) = default;
};

}  // namespace ostrel
