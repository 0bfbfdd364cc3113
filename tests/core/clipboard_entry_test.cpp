#include "core/records/clipboard_entry.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

const QDateTime captured = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);

ClipboardEntry entry(std::optional<QString> text, std::optional<QString> image = std::nullopt,
                     QList<ClipboardEntryFile> files = {})
{
    return ClipboardEntry{.id = 1, .text = std::move(text), .imageFile = std::move(image),
                          .files = std::move(files), .timestamp = captured};
}

TEST(ClipboardEntryKinds, FilesThenImageThenText)
{
    struct Case {
        ClipboardEntry entry;
        ClipboardEntryType type;
        bool textEntry;
        QString display;
    };
    const QList<ClipboardEntryFile> files{{"/a", false}};
    const Case cases[] = {
        {entry("t", "img.png", files), ClipboardEntryType::files, false, "t"},
        {entry(std::nullopt, "img.png"), ClipboardEntryType::image, false, "-"},
        {entry("caption", "img.png"), ClipboardEntryType::image, false, "caption"},
        {entry("plain"), ClipboardEntryType::text, true, "plain"},
        {entry(std::nullopt), ClipboardEntryType::text, false, "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(displayText(c.entry).toStdString());
        EXPECT_EQ(entryType(c.entry), c.type);
        EXPECT_EQ(entryTypeIndex(c.entry), int(c.type));
        EXPECT_EQ(isTextEntry(c.entry), c.textEntry);
        EXPECT_EQ(displayText(c.entry), c.display);
        if (!c.textEntry) {
            EXPECT_EQ(textPrefix(c.entry, 10), std::nullopt);
            EXPECT_FALSE(isTruncated(c.entry));
        }
    }
    EXPECT_EQ(toString(ClipboardEntryType::image), QStringLiteral("ClipboardEntryType.image"));
}

TEST(ClipboardEntryText, TruncatedOnlyAtExactlyTheCutLength)
{
    EXPECT_TRUE(isTruncated(entry(QString(maxEntryTextLength, QLatin1Char('x')))));
    EXPECT_FALSE(isTruncated(entry(QString(maxEntryTextLength - 1, QLatin1Char('x')))));
    EXPECT_EQ(textPrefix(entry("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(textPrefix(entry("abc"), 3), QStringLiteral("abc"));
}

TEST(ClipboardEntryText, PreviewLine)
{
    struct Case {
        std::optional<QString> text;
        QString preview;
    };
    const Case cases[] = {
        {std::nullopt, "-"},
        {QStringLiteral("  a\t\n b"), "a b"},
        {QStringLiteral(" \t\n "), ""},
        {QStringLiteral("\uFEFF\u00A0x  "), "x "},
        {QStringLiteral("line one\r\n\r\nline two"), "line one line two"},
        {QString(600, QLatin1Char('y')), QString(512, QLatin1Char('y'))},
        {QStringLiteral("   ") + QString(512, QLatin1Char('z')) + QStringLiteral("tail"),
         QString(512, QLatin1Char('z'))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(previewLine(entry(c.text)).toStdString(), c.preview.toStdString());
}

// An entry of HTML alone (a program that offers no plain text) shows, and is found by, the
// HTML's text content; what is stored stays the HTML.
TEST(ClipboardEntryText, HtmlAloneShowsItsTextContent)
{
    struct Case {
        QString html;
        QString shown;
    };
    const Case cases[] = {
        {"<p>Hello&nbsp;<b>bold</b>\n   &amp; &lt;more&gt;</p>", "Hello bold & <more>"},
        {"<html><head><title>t</title><style>p{}</style></head><body><ul><li>one</li>"
         "<li>two</li></ul><p>caf&eacute; &#x263A; &#8364;</p></body></html>",
         QStringLiteral("one two caf\u00e9 \u263a \u20ac")},
        {"<img src=\"x.png\">", ""},
        {"<b>cut in a ta", "cut in a ta"},
    };
    for (const Case &c : cases) {
        ClipboardEntry e{.id = 1, .html = c.html};
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(shownText(e), c.shown);
        EXPECT_EQ(displayText(e), c.shown);
        EXPECT_EQ(previewLine(e), c.shown);
        EXPECT_EQ(textPrefix(e, 5), c.shown.left(5));
        EXPECT_EQ(e.html, c.html);
    }
    // With a text beside it, the text is what shows.
    const ClipboardEntry both{.id = 2, .text = QStringLiteral("plain"), .html = QStringLiteral("<b>rich</b>")};
    EXPECT_EQ(previewLine(both), QStringLiteral("plain"));
}

TEST(ClipboardEntryFiles, PathsAndImagePath)
{
    const ClipboardEntry e = entry(std::nullopt, "Ostrel_2026-01-02_03.04.05.png",
                                   {{"/x/a", false}, {"/x/dir", true}});
    EXPECT_EQ(filePaths(e), (QStringList{"/x/a", "/x/dir"}));
    EXPECT_EQ(imageFileNames(e), QStringList{"Ostrel_2026-01-02_03.04.05.png"});
    EXPECT_EQ(imageFilePath(e, "/data/images"),
              QStringLiteral("/data/images/Ostrel_2026-01-02_03.04.05.png"));
    EXPECT_EQ(imageFilePath(entry("t"), "/data/images"), std::nullopt);
    EXPECT_TRUE(imageFileNames(entry("t")).isEmpty());
    EXPECT_TRUE(hasFiles(e));
}

TEST(ClipboardEntryRecord, TextFormCopyWithAndEquality)
{
    ClipboardEntry e = entry("t");
    e.id = 12;
    e.html = QStringLiteral("<b>t</b>");
    e.appName = QStringLiteral("Editor");
    EXPECT_EQ(e.toString(), QStringLiteral("ClipboardEntry(id: 12)"));

    const ClipboardEntry cleared = e.copyWith({.html = std::optional<QString>{}});
    EXPECT_EQ(cleared.html, std::nullopt);
    EXPECT_EQ(cleared.text, QStringLiteral("t"));
    EXPECT_EQ(e.copyWith({.appName = std::nullopt}).appName, QStringLiteral("Editor"));
    EXPECT_EQ(e.copyWith({}), e);
    EXPECT_EQ(qHash(e.copyWith({})), qHash(e));
    EXPECT_NE(e.copyWith({.isFavorite = true}), e);
    EXPECT_NE(e.copyWith({.files = QList<ClipboardEntryFile>{{"/f", true}}}), e);

    const QVariantMap map = e.toMap();
    EXPECT_EQ(map.keys().size(), 9);
    EXPECT_EQ(map.value("appName").toString(), QStringLiteral("Editor"));
    EXPECT_EQ(ClipboardEntryFile({"/p", true}).toString(),
              QStringLiteral("ClipboardEntryFile(path: /p, isDirectory: true)"));
}

// Each text is kept once, one byte a character where it can be; what it gives back is the text
// it was made of, whatever the form.
TEST(EntryTextForm, LatinOneWhereEveryCharacterIsInItElseUtf16)
{
    struct Case {
        const char *name;
        QString text;
        bool latin1;
    };
    const Case cases[] = {
        {"empty", QString(), true},
        {"ascii", QStringLiteral("Hello, World! 0123 \t~"), true},
        {"control and delete", QStringLiteral("a\u0001\u007F\u0000b"), true},
        {"latin-1 letters", QStringLiteral("Caf\u00E9 cr\u00E8me \u00C0\u00DF\u00FF\u00B5"), true},
        {"just past latin-1", QStringLiteral("\u0100"), false},
        {"cyrillic", QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"), false},
        {"cjk among ascii", QStringLiteral("abc \u65E5\u672C\u8A9E def"), false},
        {"non-bmp", QStringLiteral("smile \U0001F600 \U00010400"), false},
        {"byte-order mark", QStringLiteral("\uFEFFtext"), false},
        // Longer than the scan's 16-unit blocks: what decides may stand in any block or after.
        {"latin-1 over blocks", QString(40, QChar(0xE9)) + QStringLiteral("end"), true},
        {"past latin-1 in the third block", QString(40, u'a') + QChar(0x0100), false},
        {"past latin-1 after the blocks", QString(32, u'a') + QStringLiteral("b\u0430"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EntryText text(c.text);
        EXPECT_EQ(text.isLatin1(), c.latin1);
        EXPECT_EQ(text.toString(), c.text);
        EXPECT_EQ(text.size(), c.text.size());
        EXPECT_EQ(text.isEmpty(), c.text.isEmpty());
        EXPECT_EQ(text.toUtf8(), c.text.toUtf8());
        EXPECT_TRUE(text == c.text);
        EXPECT_FALSE(text == c.text + QLatin1Char('x'));
        EXPECT_EQ(c.latin1 ? text.latin1().size() : text.utf16().size(), c.text.size());
        for (const qsizetype n : {qsizetype(0), qsizetype(3), c.text.size(), c.text.size() + 5})
            EXPECT_EQ(text.left(n), c.text.left(n)) << n;
        EXPECT_EQ(EntryText(text.toString()), text) << "equal texts have equal forms";
        EXPECT_EQ(qHash(EntryText(text.toString())), qHash(text));
    }
    EXPECT_EQ(EntryText::fromLatin1(QByteArray("caf\xE9")), EntryText(QStringLiteral("caf\u00E9")));
    EXPECT_NE(EntryText(QStringLiteral("a")), EntryText(QStringLiteral("b")));
}

TEST(EntryTextForm, AnEntryShowsAndPrefixesItsTextWhateverTheForm)
{
    for (const QString &text : {QStringLiteral("  plain   text\there"),
                                QStringLiteral("  \u00C9t\u00E9   \u00E0 Paris"),
                                QStringLiteral("  \u6771\u4EAC   \U0001F600 x")}) {
        const ClipboardEntry e = entry(text);
        EXPECT_EQ(shownText(e), text);
        EXPECT_EQ(displayText(e), text);
        EXPECT_EQ(textPrefix(e, 4), text.left(4));
        EXPECT_EQ(e.toMap().value("text").toString(), text);
        EXPECT_EQ(previewLine(e), text.trimmed().replace(QRegularExpression("\\s+"), " "));
    }
}

}  // namespace
}  // namespace ostrel
