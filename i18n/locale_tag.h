#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// The language, script and region of a language tag; each absent when its part is missing.
struct LocaleParts {
    std::optional<QString> language;
    std::optional<QString> script;
    std::optional<QString> region;

    // The codes present joined by "-".
    QString tag() const;

    friend bool operator==(const LocaleParts &, const LocaleParts &) = default;
};

// Parses a tag of the strict grammar the program accepts for stored and switched tags:
//   language  two or three letters a-z, or any non-empty text in square brackets
//   script    optional, "-" or "_" and exactly four letters of either case
//   region    optional, "-" or "_" and two letters A-Z, three digits, or a bracketed text
// None when the whole text does not fit.
std::optional<LocaleParts> parseLocaleTag(const QString &tag);

// Reads one entry of the system's preferred languages ("zh-Hant-TW", "in_ID", "C") leniently
// and replaces deprecated language and region codes by their current ones ("in" -> "id",
// "BU" -> "MM"). Subtags after the region (variants, extensions) are ignored.
LocaleParts systemLocaleParts(const QString &entry);

// The current form of a deprecated language or region code; the code itself otherwise.
QString canonicalLanguageCode(const QString &language);
QString canonicalRegionCode(const QString &region);

}  // namespace ostrel
