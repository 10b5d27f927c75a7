#pragma once
// TklVLabel: a label whose caption is drawn turned by 90 degrees, reading
// from bottom to top. With AutoSize on it takes the turned size of its
// caption: as wide as the text is high and as high as the text is wide.
#include "app/klCellFormat.h"

#include <QString>
#include <QWidget>

// Alignment along the turned text: left puts it at the bottom, right at the top.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TklVLabel : public QWidget {
    Q_OBJECT
public:
    explicit TklVLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& Value);
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment Value);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool Value);
    TColor Color() const { return m_color; }
    void setColor(TColor Value);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool Value);
    // Kept for the forms; the turned caption is always one line, written unchanged.
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool Value) { m_wordWrap = Value; }
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool Value) { m_showAccelChar = Value; }

    // The caption's width in the label's font (the turned text's vertical extent).
    int TextWidth() const;
    // The caption's height in the label's font (the turned text's horizontal extent).
    int TextHeight() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // With AutoSize on, the label takes the turned size of its caption.
    void AdjustToCaption();
    int CaptionExtent() const;
    void DrawTurned(class QPainter& P, const QRect& R, const QColor& Color);

    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    TColor m_color = clBtnFace;
    bool m_transparent = false;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
};
