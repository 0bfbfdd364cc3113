#include "glyph_outline.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace ostrel {

GlyphOutline::GlyphOutline(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GlyphOutline::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
    emit textChanged();
}

void GlyphOutline::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    update();
    emit fontChanged();
}

void GlyphOutline::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void GlyphOutline::setOutlineWidth(qreal width)
{
    if (qFuzzyCompare(m_outlineWidth, width))
        return;
    m_outlineWidth = width;
    update();
    emit outlineWidthChanged();
}

void GlyphOutline::paint(QPainter *painter)
{
    if (m_text.isEmpty() || m_color.alpha() == 0)
        return;
    // Where a Text of this size, centred both ways, puts its line.
    const QFontMetricsF metrics(m_font);
    const QPointF origin((width() - metrics.horizontalAdvance(m_text)) / 2,
                         (height() - metrics.height()) / 2 + metrics.ascent());
    QPainterPath glyphs;
    glyphs.addText(origin, m_font, m_text);
    QPainterPathStroker stroker;
    stroker.setWidth(2 * m_outlineWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath ring = stroker.createStroke(glyphs).subtracted(glyphs);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(ring, m_color);
}

}  // namespace ostrel
