#include "clipboard_state.h"

#include "core/records/byte_size.h"

#include <xxhash.h>

#include <algorithm>
#include <bit>

namespace ostrel {

ClipboardState ClipboardState::copyWith(const Changes &c) const
{
    ClipboardState next = *this;
    if (c.text)
        next.text = *c.text;
    if (c.html)
        next.html = *c.html;
    if (c.image)
        next.image = *c.image;
    if (c.imageFormat)
        next.imageFormat = *c.imageFormat;
    if (c.files)
        next.files = *c.files;
    if (c.historyId)
        next.historyId = *c.historyId;
    return next;
}

namespace {

qsizetype characterCount(const QString &text)
{
    // Code points: a surrogate pair is one character.
    return text.size() - std::count_if(text.cbegin(), text.cend(),
                                       [](QChar c) { return c.isLowSurrogate(); });
}

QString describe(const ClipboardState &s, const QString &textPart, const QString &filesPart)
{
    const QString none = QStringLiteral("null");
    const auto &html = s.html;
    const auto &image = s.image;
    const auto &imageFormat = s.imageFormat;
    return QStringLiteral("ClipboardState(text: ") + textPart
           + QStringLiteral(", html: ") + (html ? formatByteSize(html->size()) : none)
           + QStringLiteral(", image: ") + (image ? formatByteSize(image->size()) : none)
           + QStringLiteral(", imageFormat: ") + (imageFormat ? imageExtension(*imageFormat) : none)
           + QStringLiteral(", files: [") + filesPart + QStringLiteral("])");
}

}  // namespace

QString ClipboardState::toString() const
{
    return describe(*this, text ? text->left(64) : QStringLiteral("null"),
                    files.join(QStringLiteral(", ")));
}

QString ClipboardState::toPrivateString() const
{
    const QString fileCount = files.isEmpty() ? QString()
                              : files.size() == 1 ? QStringLiteral("1 path")
                                                  : QString::number(files.size()) + QStringLiteral(" paths");
    return describe(*this,
                    text ? QString::number(characterCount(*text)) + QStringLiteral(" characters")
                         : QStringLiteral("null"),
                    fileCount);
}

QVariantMap ClipboardState::toMap() const
{
    auto opt = [](const auto &value) { return value ? QVariant::fromValue(*value) : QVariant(); };
    return {
        {QStringLiteral("text"), opt(text)},
        {QStringLiteral("html"), opt(html)},
        {QStringLiteral("image"), opt(image)},
        {QStringLiteral("imageFormat"),
         imageFormat ? QVariant(imageExtension(*imageFormat)) : QVariant()},
        {QStringLiteral("files"), files},
        {QStringLiteral("historyId"), opt(historyId)},
    };
}

size_t qHash(const ClipboardState &s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.text.value_or(QString()));
    seed = combine(seed, s.html.value_or(QString()));
    seed = combine(seed, s.image.value_or(QByteArray()));
    seed = combine(seed, s.imageFormat ? int(*s.imageFormat) : -1);
    seed = combine(seed, s.files);
    seed = combine(seed, s.historyId.value_or(-1));
    seed = combine(seed, s.secretMark.value_or(0));
    return seed;
}

bool isEmptyContent(const ClipboardState &s)
{
    return !s.text && !s.html && !s.image && s.files.isEmpty();
}

qint64 contentHash(const ClipboardState &s)
{
    QByteArray bytes;
    if (!s.files.isEmpty())
        bytes = s.files.join(QLatin1Char('\n')).toUtf8();
    else if (s.image)
        bytes = *s.image;
    else
        bytes = s.text.value_or(QString()).toUtf8();
    return std::bit_cast<qint64>(XXH3_64bits(bytes.constData(), size_t(bytes.size())));
}

QString imageExtension(ImageFormat format)
{
    switch (format) {
    case ImageFormat::tiff: return QStringLiteral("tiff");
    case ImageFormat::webp: return QStringLiteral("webp");
    case ImageFormat::gif: return QStringLiteral("gif");
    case ImageFormat::heic: return QStringLiteral("heic");
    case ImageFormat::heif: return QStringLiteral("heif");
    case ImageFormat::bmp: return QStringLiteral("bmp");
    case ImageFormat::png: return QStringLiteral("png");
    case ImageFormat::ico: return QStringLiteral("ico");
    case ImageFormat::jpeg: break;
    }
    return QStringLiteral("jpg");
}

}  // namespace ostrel
