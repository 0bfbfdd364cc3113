#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The outline of a text's glyphs, a ring of outlineWidth pixels just outside their shapes and
// nothing inside, the text laid out as a Text centred in the item draws it. For icon fonts
// whose glyphs come filled only, where the icon's outlined form is wanted: Text's Outline style
// over a transparent colour gives that ring from OpenGL's text shader, but a solid, thickened
// glyph from the software renderer, which draws the outline as the glyph shifted each way.
class GlyphOutline : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal outlineWidth READ outlineWidth WRITE setOutlineWidth NOTIFY outlineWidthChanged)

public:
    explicit GlyphOutline(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal outlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(qreal width);

    void paint(QPainter *painter) override;

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void outlineWidthChanged();

private:
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    qreal m_outlineWidth = 1;
};

}  // namespace ostrel
