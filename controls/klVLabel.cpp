/*
 * Paints a one-line caption turned a quarter turn counterclockwise and can fit the widget to it.
 * The setters store their value and schedule a repaint; those for caption and auto-size first
 * refit the widget, as does a font change. Painting fills the background unless transparent, then
 * draws the caption once, or twice when disabled.
 */
#include "controls/klVLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TklVLabel::TklVLabel(QWidget* parent)
    : QWidget(parent)
{
}

void TklVLabel::setCaption(const QString& Value)
{
    m_caption = Value;
    AdjustToCaption();
    update();
}

void TklVLabel::setAlignment(TAlignment Value)
{
    m_alignment = Value;
    update();
}

void TklVLabel::setAutoSize(bool Value)
{
    m_autoSize = Value;
    AdjustToCaption();
    update();
}

void TklVLabel::setColor(TColor Value)
{
    m_color = Value;
    update();
}

void TklVLabel::setTransparent(bool Value)
{
    m_transparent = Value;
    update();
}

int TklVLabel::TextWidth() const { return QFontMetrics(font()).horizontalAdvance(m_caption); }
int TklVLabel::TextHeight() const { return QFontMetrics(font()).height(); }

// The extent a plain label of the caption takes: it measures an empty
// caption as one blank, so that it keeps a size.
int TklVLabel::CaptionExtent() const
{
    return QFontMetrics(font()).horizontalAdvance(m_caption.isEmpty() ? QStringLiteral(" ") : m_caption);
}

void TklVLabel::AdjustToCaption()
{
    if (!m_autoSize)
        return;
    const QSize turned(TextHeight(), CaptionExtent());
    if (size() != turned)
        resize(turned);
}

void TklVLabel::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        AdjustToCaption();
        update();
    }
}

void TklVLabel::DrawTurned(QPainter& P, const QRect& R, const QColor& Color)
{
    const int w = CaptionExtent();
    // The turned text runs upward from this point, so top plus w ends it at the top edge, the
    // right-justified case. With height 100 and w 40, y is 40 for right, 70 for centre and 100 for
    // left.
    QPoint start(R.left(), R.top() + w);
    if (!m_autoSize) {
        if (m_alignment == taCenter)
            start.ry() += (height() - w) / 2;
        else if (m_alignment == taLeftJustify)
            start.ry() += height() - w;
    }
    P.save();
    P.setPen(Color);
    P.translate(start);
    P.rotate(-90);
    // After the rotation, y points right on the widget, so the ascent shifts the baseline right
    // and keeps the glyphs inside the left edge.
    P.drawText(QPoint(0, QFontMetrics(font()).ascent()), m_caption);
    P.restore();
}

void TklVLabel::paintEvent(QPaintEvent* Event)
{
    (void)Event;
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), ColorToQColor(m_color));
    p.setFont(font());
    if (isEnabled()) {
        DrawTurned(p, rect(), palette().color(QPalette::Active, QPalette::WindowText));
    } else {
        // Embossed: light one pixel up, dark one pixel left.
        DrawTurned(p, rect().translated(0, -1), ColorToQColor(clBtnHighlight));
        // Drawn second, so the dark copy covers the light one where they overlap.
        DrawTurned(p, rect().translated(-1, 0), ColorToQColor(clBtnShadow));
    }
}
