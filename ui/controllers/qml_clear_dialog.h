#pragma once

#include "core/ports/clear_dialog.h"

namespace ostrel {

class RootScreenContext;

// The clear dialog of the interface (dialogs/ClearDialog.qml) over the root, opened with the
// clipboard and the history ticked. The root must outlive it.
class QmlClearDialog : public ClearDialog {
public:
    explicit QmlClearDialog(RootScreenContext &root) : m_root(root) {}
    QCoro::Task<std::optional<int>> ask(ScreenContext &context) override;

private:
    RootScreenContext &m_root;
};

}  // namespace ostrel
