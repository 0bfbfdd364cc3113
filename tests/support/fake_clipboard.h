#pragma once

#include "core/ports/clipboard_access.h"

#include <QMap>

namespace ostrel::test {

// What one fake item offers. An image format mapped to an empty optional is offered but
// cannot be delivered as data.
struct FakeClipboardItem {
    std::optional<QString> fileUri;
    std::optional<QString> url;
    QMap<ImageFormat, std::optional<QByteArray>> images;
    std::optional<QString> plainText;
    std::optional<QString> html;
};

// A clipboard held in memory. Reads can be made to fail; writes are recorded and become the
// content (and fire changed(), as the system clipboard does for our own writes).
class FakeClipboard : public ClipboardAccess {
    Q_OBJECT
public:
    using ClipboardAccess::ClipboardAccess;

    std::unique_ptr<ClipboardReader> reader() override;
    void write(const QList<ClipboardWriteItem> &items) override;

    // Replaces the content and fires changed().
    void setItems(QList<FakeClipboardItem> items);
    void setText(const QString &text) { setItems({FakeClipboardItem{.plainText = text}}); }
    // Replaces the content silently.
    void putItems(QList<FakeClipboardItem> items) { m_items = std::move(items); }

    // The content carries a password manager's mark (until a write replaces it).
    void setMarkedSecret(bool secret) { m_markedSecret = secret; }

    // The next n calls of reader() fail.
    void failNextReads(int n) { m_failuresLeft = n; }
    // Reading this item's field fails (an item read error rather than an open error).
    void failItemReads(bool fail) { m_failItemReads = fail; }

    int readerCalls() const { return m_readerCalls; }
    const QList<QList<ClipboardWriteItem>> &writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }

private:
    QList<FakeClipboardItem> m_items;
    QList<QList<ClipboardWriteItem>> m_writes;
    int m_failuresLeft = 0;
    int m_readerCalls = 0;
    bool m_failItemReads = false;
    bool m_markedSecret = false;
};

}  // namespace ostrel::test
