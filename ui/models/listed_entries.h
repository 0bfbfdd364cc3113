#pragma once

#include "core/records/clipboard_entry.h"
#include "core/records/filter_state.h"

#include <QList>

namespace ostrel {

// The texts a sample is made of, in the current language.
struct SampleTexts {
    QString copyPasteTip;
    QString searchTip;
    QString dropFilesHint;
    QString tips;  // the samples' application name
};

// The three tips with ids -1, -2, -3, stamped `now`.
QList<ClipboardEntry> sampleEntries(const SampleTexts &texts, const QDateTime &now);

// The filtered entries in their order, followed by the samples while the filtered history
// asks for them. The history itself is not changed.
QList<ClipboardEntry> listedEntries(const FilteredHistory &filtered,
                                    const QList<ClipboardEntry> &samples);

inline bool isSample(const ClipboardEntry &entry) { return entry.id < 0; }

}  // namespace ostrel
