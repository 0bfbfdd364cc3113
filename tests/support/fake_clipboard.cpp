#include "fake_clipboard.h"

namespace ostrel::test {

namespace {

class Item : public ClipboardItem {
public:
    Item(FakeClipboardItem data, bool failReads) : m_data(std::move(data)), m_fail(failReads) {}

    bool offersFileUri() const override { return m_data.fileUri.has_value(); }
    std::optional<QString> readFileUri() override { check(); return m_data.fileUri; }
    bool offersUrl() const override { return m_data.url.has_value(); }
    std::optional<QString> readUrl() override { check(); return m_data.url; }
    bool offersImage(ImageFormat format) const override { return m_data.images.contains(format); }
    std::optional<QByteArray> readImage(ImageFormat format) override
    {
        check();
        return m_data.images.value(format);
    }
    bool offersPlainText() const override { return m_data.plainText.has_value(); }
    bool offersHtml() const override { return m_data.html.has_value(); }

    const FakeClipboardItem &data() const { return m_data; }

private:
    void check() const
    {
        if (m_fail)
            throw ClipboardError("item read failed");
    }
    FakeClipboardItem m_data;
    bool m_fail;
};

class Reader : public ClipboardReader {
public:
    Reader(const QList<FakeClipboardItem> &items, bool failReads, bool secret)
        : m_secret(secret)
    {
        for (const FakeClipboardItem &i : items)
            m_items.push_back(std::make_unique<Item>(i, failReads));
    }
    std::vector<ClipboardItem *> items() override
    {
        std::vector<ClipboardItem *> out;
        for (auto &i : m_items)
            out.push_back(i.get());
        return out;
    }
    std::optional<QString> readPlainText() override
    {
        for (auto &i : m_items)
            if (i->data().plainText)
                return i->data().plainText;
        return std::nullopt;
    }
    std::optional<QString> readHtml() override
    {
        for (auto &i : m_items)
            if (i->data().html)
                return i->data().html;
        return std::nullopt;
    }
    bool markedSecret() override { return m_secret; }

private:
    std::vector<std::unique_ptr<Item>> m_items;
    bool m_secret;
};

}  // namespace

std::unique_ptr<ClipboardReader> FakeClipboard::reader()
{
    ++m_readerCalls;
    if (m_failuresLeft > 0) {
        --m_failuresLeft;
        throw ClipboardError("clipboard is locked by another program");
    }
    return std::make_unique<Reader>(m_items, m_failItemReads, m_markedSecret);
}

void FakeClipboard::write(const QList<ClipboardWriteItem> &items)
{
    m_writes.append(items);
    m_markedSecret = false;  // our writes carry no mark
    QList<FakeClipboardItem> content;
    for (const ClipboardWriteItem &w : items)
        content.append(FakeClipboardItem{.fileUri = w.fileUri, .plainText = w.text, .html = w.html});
    setItems(std::move(content));
}

void FakeClipboard::setItems(QList<FakeClipboardItem> items)
{
    m_items = std::move(items);
    emit changed();
}

}  // namespace ostrel::test
