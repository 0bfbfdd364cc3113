#include "qt_clipboard_access.h"

#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace ostrel {

QStringList mimeTypesFor(ImageFormat format)
{
    switch (format) {
    case ImageFormat::tiff: return {QStringLiteral("image/tiff")};
    case ImageFormat::jpeg: return {QStringLiteral("image/jpeg"), QStringLiteral("image/jpg")};
    case ImageFormat::webp: return {QStringLiteral("image/webp")};
    case ImageFormat::gif: return {QStringLiteral("image/gif")};
    case ImageFormat::heic: return {QStringLiteral("image/heic")};
    case ImageFormat::heif: return {QStringLiteral("image/heif")};
    case ImageFormat::bmp:
        return {QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"),
                QStringLiteral("image/x-ms-bmp")};
    case ImageFormat::png: return {QStringLiteral("image/png")};
    case ImageFormat::ico:
        return {QStringLiteral("image/x-icon"), QStringLiteral("image/vnd.microsoft.icon")};
    }
    return {};
}

bool isSecretPasswordManagerHint(const QByteArray &value)
{
    // Some owners end their text with a NUL or a line feed.
    QByteArray v = value;
    while (v.endsWith('\0'))
        v.chop(1);
    return v.trimmed() == "secret";
}

namespace {

// An absolute URI in plain text ("https://…", "file:///…"); a bare word or a drive path
// ("C:\…" parses with a one-letter scheme) is not one.
std::optional<QUrl> absoluteUriIn(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('\n')))
        return std::nullopt;
    // Without a scheme of two characters or more before a colon no URL could be absolute:
    // most copied texts end here instead of in a parse of the whole text.
    const auto schemeCharacter = [](QChar c, bool first) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
               || (!first && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    };
    qsizetype colon = 0;
    while (colon < trimmed.size() && schemeCharacter(trimmed[colon], colon == 0))
        ++colon;
    if (colon < 2 || colon == trimmed.size() || trimmed[colon] != u':')
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().size() < 2)
        return std::nullopt;
    return url;
}

class QtClipboardReader;

class QtClipboardItem : public ClipboardItem {
public:
    QtClipboardItem(QtClipboardReader *reader, std::optional<QUrl> uri, bool carriesContent)
        : m_reader(reader), m_uri(std::move(uri)), m_carriesContent(carriesContent)
    {
    }

    bool offersFileUri() const override { return m_uri && m_uri->isLocalFile(); }
    std::optional<QString> readFileUri() override
    {
        if (!offersFileUri())
            return std::nullopt;
        return m_uri->toString(QUrl::FullyEncoded);
    }

    bool offersUrl() const override;
    std::optional<QString> readUrl() override;
    bool offersImage(ImageFormat format) const override;
    std::optional<QByteArray> readImage(ImageFormat format) override;
    bool offersPlainText() const override;
    bool offersHtml() const override;

private:
    QtClipboardReader *m_reader;
    std::optional<QUrl> m_uri;
    bool m_carriesContent;
};

class QtClipboardReader : public ClipboardReader {
public:
    explicit QtClipboardReader(const QMimeData *data, std::shared_ptr<const QMimeData> owned = {})
        : m_data(data), m_owned(std::move(owned))
    {
        if (!data)
            return;
        const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>{};
        if (!urls.isEmpty()) {
            for (qsizetype i = 0; i < urls.size(); ++i)
                m_items.push_back(std::make_unique<QtClipboardItem>(this, urls[i], i == 0));
        } else if (!data->formats().isEmpty()) {
            m_items.push_back(std::make_unique<QtClipboardItem>(this, std::nullopt, true));
        }
    }

    std::vector<ClipboardItem *> items() override
    {
        std::vector<ClipboardItem *> result;
        for (const auto &item : m_items)
            result.push_back(item.get());
        return result;
    }

    std::optional<QString> readPlainText() override
    {
        const QMimeData *d = data();
        if (!d->hasText())
            return std::nullopt;
        return d->text();
    }

    std::optional<QString> readHtml() override
    {
        const QMimeData *d = data();
        if (!d->hasHtml())
            return std::nullopt;
        return d->html();
    }

    bool markedSecret() override
    {
        if (m_items.empty())
            return false;  // nothing on the clipboard to keep
        const QMimeData *d = data();
        const QString hint = QString::fromLatin1(passwordManagerHintFormat);
        return d->hasFormat(hint) && isSecretPasswordManagerHint(d->data(hint));
    }

    // The clipboard's data object is replaced when another program takes the clipboard;
    // a read after that would touch freed memory.
    const QMimeData *data() const
    {
        if (!m_data)
            throw ClipboardError("the clipboard content changed while it was read");
        return m_data.data();
    }

private:
    QPointer<const QMimeData> m_data;
    std::shared_ptr<const QMimeData> m_owned;  // a snapshot that this reader keeps alive
    std::vector<std::unique_ptr<QtClipboardItem>> m_items;
};

bool QtClipboardItem::offersUrl() const
{
    if (m_uri)
        return !m_uri->isLocalFile();
    if (!m_carriesContent)
        return false;
    const QMimeData *d = m_reader->data();
    return d->hasText() && absoluteUriIn(d->text()).has_value();
}

std::optional<QString> QtClipboardItem::readUrl()
{
    if (m_uri)
        return m_uri->isLocalFile() ? std::nullopt
                                    : std::optional<QString>(m_uri->toString(QUrl::FullyEncoded));
    if (!m_carriesContent)
        return std::nullopt;
    const QMimeData *d = m_reader->data();
    if (!d->hasText())
        return std::nullopt;
    const auto url = absoluteUriIn(d->text());
    if (!url)
        return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}

bool QtClipboardItem::offersImage(ImageFormat format) const
{
    if (!m_carriesContent)
        return false;
    const QMimeData *d = m_reader->data();
    for (const QString &type : mimeTypesFor(format))
        if (d->hasFormat(type))
            return true;
    return false;
}

std::optional<QByteArray> QtClipboardItem::readImage(ImageFormat format)
{
    if (!m_carriesContent)
        return std::nullopt;
    const QMimeData *d = m_reader->data();
    for (const QString &type : mimeTypesFor(format)) {
        if (!d->hasFormat(type))
            continue;
        QByteArray bytes = d->data(type);
        if (bytes.isEmpty())
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

bool QtClipboardItem::offersPlainText() const
{
    return m_carriesContent && m_reader->data()->hasText();
}

bool QtClipboardItem::offersHtml() const
{
    return m_carriesContent && m_reader->data()->hasHtml();
}

}  // namespace

QtClipboardAccess::QtClipboardAccess(QClipboard *clipboard, QObject *parent)
    : ClipboardAccess(parent), m_clipboard(clipboard)
{
    connect(m_clipboard, &QClipboard::dataChanged, this, &ClipboardAccess::changed);
}

std::unique_ptr<ClipboardReader> mimeDataReader(std::shared_ptr<const QMimeData> data)
{
    const QMimeData *raw = data.get();
    return std::make_unique<QtClipboardReader>(raw, std::move(data));
}

std::unique_ptr<ClipboardReader> QtClipboardAccess::reader()
{
    return std::make_unique<QtClipboardReader>(m_clipboard->mimeData(QClipboard::Clipboard));
}

void QtClipboardAccess::write(const QList<ClipboardWriteItem> &items)
{
    if (items.isEmpty()) {
        m_clipboard->clear(QClipboard::Clipboard);
        return;
    }
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const ClipboardWriteItem &item : items) {
        if (item.fileUri)
            urls.append(QUrl(*item.fileUri));
    }
    if (!urls.isEmpty()) {
        data->setUrls(urls);
    } else {
        const ClipboardWriteItem &first = items.first();
        if (first.text)
            data->setText(*first.text);
        if (first.html)
            data->setHtml(*first.html);
    }
    m_clipboard->setMimeData(data, QClipboard::Clipboard);  // takes ownership
}

}  // namespace ostrel
