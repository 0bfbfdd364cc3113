#include "ui/models/listed_entries.h"

namespace ostrel {

QList<ClipboardEntry> sampleEntries(const SampleTexts &texts, const QDateTime &now)
{
    const auto sample = [&](qint64 id, const QString &text) {
        return ClipboardEntry{.id = id, .text = text, .hash = 0, .appName = texts.tips,
                              .isFavorite = false, .timestamp = now};
    };
    return {sample(-1, texts.copyPasteTip), sample(-2, texts.searchTip),
            sample(-3, texts.dropFilesHint)};
}

QList<ClipboardEntry> listedEntries(const FilteredHistory &filtered,
                                    const QList<ClipboardEntry> &samples)
{
    if (!filtered.showSampleEntries)
        return filtered.entries;  // shared, not copied
    QList<ClipboardEntry> listed;
    listed.reserve(filtered.entries.size() + samples.size());
    listed << filtered.entries << samples;
    return listed;
}

}  // namespace ostrel
