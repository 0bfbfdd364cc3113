#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace ostrel {

class ScreenContext;

// The bits of the clear dialog's answer.
enum ClearOption : int {
    clearClipboardBit = 1,
    clearHistoryBit = 2,    // entries that are not favourites
    clearFavoritesBit = 4,
};

// The dialog that asks which parts to clear; implemented by the interface. Its answer is the
// bit set above, or none when it was closed without one.
class ClearDialog {
public:
    virtual ~ClearDialog() = default;
    virtual QCoro::Task<std::optional<int>> ask(ScreenContext &context) = 0;
};

}  // namespace ostrel
