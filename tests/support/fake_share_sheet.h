#pragma once

#include "desktop/platform/share_sheet.h"

#include <QList>

#include <optional>
#include <stdexcept>

namespace ostrel::test {

// Records every share; can be told that no share sheet exists, or to fail the next shares
// with a text.
class FakeShareSheet : public ShareSheet {
public:
    struct Share {
        QStringList paths;  // empty for a text
        QString text;
        QRect anchor;
    };

    bool isAvailable() override { return available; }
    QCoro::Task<void> shareFiles(QStringList paths, ShareAnchor anchor) override
    {
        failIfAsked();
        shares.append({std::move(paths), {}, anchor.rect});
        co_return;
    }
    QCoro::Task<void> shareText(QString text, ShareAnchor anchor) override
    {
        failIfAsked();
        shares.append({{}, std::move(text), anchor.rect});
        co_return;
    }

    bool available = true;
    std::optional<QString> failure;
    QList<Share> shares;

private:
    void failIfAsked() const
    {
        if (failure)
            throw std::runtime_error(failure->toStdString());
    }
};

}  // namespace ostrel::test
