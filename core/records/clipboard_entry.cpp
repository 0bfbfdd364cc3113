#include "clipboard_entry.h"

#include <QDir>
#include <QTextDocumentFragment>
#include <QRegularExpression>

namespace ostrel {

QString ClipboardEntryFile::toString() const
{
    return QStringLiteral("ClipboardEntryFile(path: ") + path + QStringLiteral(", isDirectory: ")
           + (isDirectory ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}

QVariantMap ClipboardEntryFile::toMap() const
{
    return {{QStringLiteral("path"), path}, {QStringLiteral("isDirectory"), isDirectory}};
}

size_t qHash(const ClipboardEntryFile &file, size_t seed)
{
    return qHashMulti(seed, file.path, file.isDirectory);
}

QString toString(ClipboardEntryType type)
{
    switch (type) {
    case ClipboardEntryType::text: return QStringLiteral("ClipboardEntryType.text");
    case ClipboardEntryType::image: return QStringLiteral("ClipboardEntryType.image");
    case ClipboardEntryType::files: return QStringLiteral("ClipboardEntryType.files");
    }
    return {};
}

ClipboardEntry ClipboardEntry::copyWith(const Changes &c) const
{
    ClipboardEntry next = *this;
    if (c.id)
        next.id = *c.id;
    if (c.text)
        next.text = *c.text;
    if (c.html)
        next.html = *c.html;
    if (c.imageFile)
        next.imageFile = *c.imageFile;
    if (c.files)
        next.files = *c.files;
    if (c.hash)
        next.hash = *c.hash;
    if (c.appName)
        next.appName = *c.appName;
    if (c.isFavorite)
        next.isFavorite = *c.isFavorite;
    if (c.timestamp)
        next.timestamp = *c.timestamp;
    return next;
}

QString ClipboardEntry::toString() const
{
    return QStringLiteral("ClipboardEntry(id: ") + QString::number(id) + QLatin1Char(')');
}

QVariantMap ClipboardEntry::toMap() const
{
    auto opt = [](const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); };
    const QVariant textValue = text ? QVariant(text->toString()) : QVariant();
    QVariantList fileMaps;
    for (const ClipboardEntryFile &f : files)
        fileMaps << f.toMap();
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("text"), textValue},
        {QStringLiteral("html"), opt(html)},
        {QStringLiteral("imageFile"), opt(imageFile)},
        {QStringLiteral("files"), fileMaps},
        {QStringLiteral("hash"), hash},
        {QStringLiteral("appName"), appName},
        {QStringLiteral("isFavorite"), isFavorite},
        {QStringLiteral("timestamp"), timestamp},
    };
}

size_t qHash(const ClipboardEntry &e, size_t seed)
{
    return qHashMulti(seed, e.id, e.text.value_or(EntryText()), e.html.value_or(QString()),
                      e.imageFile.value_or(QString()), e.files, e.hash, e.appName, e.isFavorite,
                      e.timestamp.toMSecsSinceEpoch());
}

ClipboardEntryType entryType(const ClipboardEntry &entry)
{
    if (!entry.files.isEmpty())
        return ClipboardEntryType::files;
    if (!entry.imageFile)
        return ClipboardEntryType::text;
    return ClipboardEntryType::image;
}

int entryTypeIndex(const ClipboardEntry &entry)
{
    return int(entryType(entry));
}

bool hasFiles(const ClipboardEntry &entry)
{
    return !entry.files.isEmpty();
}

bool isTextEntry(const ClipboardEntry &entry)
{
    return !entry.imageFile && entry.files.isEmpty() && entry.text;
}

std::optional<QString> shownText(const ClipboardEntry &entry)
{
    if (entry.text || !entry.html || entry.imageFile || !entry.files.isEmpty())
        return entry.text ? std::optional<QString>(entry.text->toString()) : std::nullopt;
    return htmlTextContent(*entry.html);
}

QString displayText(const ClipboardEntry &entry)
{
    return shownText(entry).value_or(QStringLiteral("-"));
}

QString htmlTextContent(const QString &html)
{
    // A preview and the search text need the beginning only; the parser copes with a cut tag.
    constexpr qsizetype lookedAt = 256 * 1024;
    QString text = QTextDocumentFragment::fromHtml(html.left(lookedAt)).toPlainText();
    static const QRegularExpression whiteSpaceRun(QStringLiteral("[\\s\\x{FEFF}\\x{FFFC}]+"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    text.replace(whiteSpaceRun, QStringLiteral(" "));
    return text.trimmed();
}

QStringList filePaths(const ClipboardEntry &entry)
{
    QStringList paths;
    paths.reserve(entry.files.size());
    for (const ClipboardEntryFile &f : entry.files)
        paths << f.path;
    return paths;
}

QStringList imageFileNames(const ClipboardEntry &entry)
{
    return entry.imageFile ? QStringList{*entry.imageFile} : QStringList{};
}

std::optional<QString> imageFilePath(const ClipboardEntry &entry, const QString &imagesDirectory)
{
    if (!entry.imageFile)
        return std::nullopt;
    return QDir::toNativeSeparators(QDir(imagesDirectory).filePath(*entry.imageFile));
}

std::optional<QString> textPrefix(const ClipboardEntry &entry, qsizetype n)
{
    if (entry.imageFile || !entry.files.isEmpty())
        return std::nullopt;
    if (entry.text)
        return entry.text->left(n);  // only the prefix is made a string
    const std::optional<QString> text = shownText(entry);
    if (!text)
        return std::nullopt;
    return text->size() <= n ? *text : text->left(n);
}

bool isTruncated(const ClipboardEntry &entry)
{
    return isTextEntry(entry) && entry.text->size() == maxEntryTextLength;
}

QString previewLine(const ClipboardEntry &entry)
{
    const std::optional<QString> shown = shownText(entry);
    if (!shown)
        return QStringLiteral("-");
    const QString &text = *shown;
    qsizetype start = 0;
    // Unicode white space, the byte-order mark included (QChar::isSpace does not count it).
    while (start < text.size()
           && (text.at(start).isSpace() || text.at(start) == QChar(0xFEFF)))
        ++start;
    QString line = text.mid(start, 512);
    static const QRegularExpression whiteSpaceRun(QStringLiteral("\\s+"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    line.replace(whiteSpaceRun, QStringLiteral(" "));
    return line;
}

}  // namespace ostrel
