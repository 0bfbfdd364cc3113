#include "ui/items/glyph_outline.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

constexpr int side = 48;
// A solid glyph, so that its inside is deep enough to tell a hollow outline from a filled one.
const QString square = QStringLiteral("\u25A0");

QFont glyphFont()
{
    QFont font;
    font.setPixelSize(side);
    return font;
}

bool inked(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)) > 128; }

QImage blank()
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The glyph filled, laid out as the outline lays it out: centred both ways.
QImage filledGlyph()
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setFont(glyphFont());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, square);
    return image;
}

QImage outlinedGlyph(qreal outlineWidth)
{
    GlyphOutline outline;
    outline.setSize(QSizeF(side, side));
    outline.setText(square);
    outline.setFont(glyphFont());
    outline.setColor(Qt::black);
    outline.setOutlineWidth(outlineWidth);
    QImage image = blank();
    QPainter painter(&image);
    outline.paint(&painter);
    return image;
}

// The outline is a ring just outside the glyph: nothing where the filled glyph is solid (a
// glyph outlined by drawing it shifted each way, as the software renderer outlines text, comes
// out solid there), ink just beyond its edge, and nothing far from it.
TEST(GlyphOutlineTest, IsARingJustOutsideTheGlyph)
{
    const QImage filled = filledGlyph();
    const QImage outline = outlinedGlyph(1);
    int deep = 0, inkedInside = 0, ring = 0, far = 0;
    for (int y = 3; y < side - 3; ++y) {
        for (int x = 3; x < side - 3; ++x) {
            const bool solid = inked(filled, x, y) && inked(filled, x - 3, y) && inked(filled, x + 3, y)
                               && inked(filled, x, y - 3) && inked(filled, x, y + 3);
            if (solid) {
                ++deep;
                inkedInside += inked(outline, x, y);
            }
            // Within two pixels of the glyph (its edge, as two layouts round it, may lie a pixel
            // apart).
            bool near = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    near = near || inked(filled, x + dx, y + dy);
            if (inked(outline, x, y) && !inked(filled, x, y))
                (near ? ring : far) += 1;
        }
    }
    EXPECT_GT(deep, 50);
    EXPECT_EQ(inkedInside, 0);
    EXPECT_GT(ring, 20);
    EXPECT_EQ(far, 0);
}

TEST(GlyphOutlineTest, DrawsNothingWithoutTextOrColour)
{
    const QImage empty = blank();
    GlyphOutline outline;
    outline.setSize(QSizeF(side, side));
    outline.setFont(glyphFont());
    QImage image = blank();
    {
        QPainter painter(&image);
        outline.paint(&painter);
        outline.setText(square);
        outline.setColor(Qt::transparent);
        outline.paint(&painter);
    }
    EXPECT_EQ(image, empty);
}

}  // namespace
}  // namespace ostrel
