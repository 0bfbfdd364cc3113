#include "ui/models/entry_drag_data.h"

#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

QStringList urlTexts(const QMimeData &data)
{
    QStringList out;
    for (const QUrl &url : data.urls())
        out << url.toString();
    return out;
}

// What a card's drag carries, by the kind of entry; every drag is marked with the entry's id.
TEST(EntryDragData, CarriesFilesImageFileOrTextAndTheEntryId)
{
    QTemporaryDir dir;
    const QString imagePath = dir.filePath(QStringLiteral("7.png"));
    QImage pixel(2, 3, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    ASSERT_TRUE(pixel.save(imagePath));
    const auto file = [](const char *path, bool folder = false) {
        return ClipboardEntryFile{QString::fromUtf8(path), folder};
    };

    struct Case {
        const char *name;
        ClipboardEntry entry;
        QString imagePath;
        QStringList urls;
        std::optional<QString> text;
        std::optional<QString> html;
        bool image = false;
    };
    const QList<Case> cases{
        {"four files, one of them a folder",
         {.id = 4, .files = {file("/home/u/a.txt"), file("/home/u/b c.pdf"), file("/home/u/docs", true),
                             file("/home/u/d.png")}},
         {},
         {"file:///home/u/a.txt", "file:///home/u/b c.pdf", "file:///home/u/docs/", "file:///home/u/d.png"}},
        {"files win over an image file",
         {.id = 5, .imageFile = QStringLiteral("5.png"), .files = {file("/x/y.txt")}},
         imagePath,
         {"file:///x/y.txt"}},
        {"text", {.id = 6, .text = QStringLiteral("hello")}, {}, {}, QStringLiteral("hello")},
        {"text with its HTML",
         {.id = 8, .text = QStringLiteral("bold"), .html = QStringLiteral("<b>bold</b>")},
         {},
         {},
         QStringLiteral("bold"),
         QStringLiteral("<b>bold</b>")},
        {"image: its stored file and the image",
         {.id = 7, .imageFile = QStringLiteral("7.png")},
         imagePath,
         {QUrl::fromLocalFile(imagePath).toString()},
         {},
         {},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMimeData> data = makeEntryDragData(c.entry, c.imagePath);
        ASSERT_TRUE(data);
        EXPECT_EQ(urlTexts(*data), c.urls);
        // (hasText() also answers true for URLs alone.)
        EXPECT_EQ(data->formats().contains(QStringLiteral("text/plain")), c.text.has_value());
        if (c.text) {
            EXPECT_EQ(data->text(), *c.text);
        }
        EXPECT_EQ(data->hasHtml(), c.html.has_value());
        if (c.html) {
            EXPECT_EQ(data->html(), *c.html);
        }
        EXPECT_EQ(data->hasImage(), c.image);
        if (c.image) {
            EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(2, 3));
        }
        EXPECT_EQ(entryIdOfDrag(*data), c.entry.id);
    }
}

TEST(EntryDragData, NothingToDragGivesNoDrag)
{
    struct Case {
        const char *name;
        ClipboardEntry entry;
        QString imagePath;
    };
    for (const Case &c : {
             Case{"a sample", {.id = -1, .text = QStringLiteral("tip")}, {}},
             Case{"an image whose path the card does not know", {.id = 3, .imageFile = QStringLiteral("3.png")}, {}},
             Case{"an entry with nothing", {.id = 2}, {}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeEntryDragData(c.entry, c.imagePath), nullptr);
    }
}

TEST(EntryDragData, AnotherProgramsDragIsNotOurs)
{
    QMimeData foreign;
    foreign.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a"))});
    EXPECT_FALSE(entryIdOfDrag(foreign));
    QMimeData forged;
    forged.setData(QLatin1String(entryDragFormat), "not a number");
    EXPECT_TRUE(entryIdOfDrag(forged)) << "marked as ours, so refused, whatever it holds";
}

}  // namespace
}  // namespace ostrel
