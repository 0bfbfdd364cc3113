#pragma once

#include <QCoro/QCoroTask>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QWindow;

namespace ostrel {

// Where the share sheet points: a rectangle in the window's coordinates. A platform whose
// sheet cannot point at a rectangle uses the window alone.
struct ShareAnchor {
    QWindow *window = nullptr;  // may be none; must outlive the call
    QRect rect;
};

// The platform's share sheet: hands files or a text to another application the user picks.
// Both calls complete once the platform has taken the request (not when the user has chosen),
// and fail with a readable text when the request cannot be made or is refused; nothing is sent
// then. Paths must name existing regular files. GUI thread only.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // Whether the platform offers a share sheet at all; asked before Share is offered.
    virtual bool isAvailable() = 0;
    virtual QCoro::Task<void> shareFiles(QStringList paths, ShareAnchor anchor) = 0;
    virtual QCoro::Task<void> shareText(QString text, ShareAnchor anchor) = 0;
};

// The share sheet of the platform the program runs on.
std::unique_ptr<ShareSheet> createShareSheet();

}  // namespace ostrel
