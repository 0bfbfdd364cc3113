#pragma once

#include "i18n/text_keys.h"

#include <array>
#include <span>
#include <string_view>

namespace ostrel {

// One language's texts as compiled from its translation source (assets/i18n/<tag>.json) by
// the source generator. A text the source lacks is an empty view with no data (English then
// shows through); the English source holds every text.
struct CountTextSource {
    std::array<std::u16string_view, pluralFormCount> forms;  // zero, one, two, few, many, other
};

struct TranslationSource {
    std::u16string_view tag;
    std::array<std::u16string_view, plainTextCount> plain;
    std::array<CountTextSource, countTextCount> counts;
};

// The compiled sources, English first; a language without a source is not listed.
std::span<const TranslationSource *const> translationSources();

}  // namespace ostrel
