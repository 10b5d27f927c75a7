#pragma once
// Screen metrics of the system font, from which every window sizes itself,
// and the text measures of captions and shortened texts.
#include <QString>

class QFont;
class QFontMetrics;

// Text line height and average character width of the system font, in pixels.
// InitUIMetrics measures them; until then (and when no font can be read) they
// are 13 and 6, the values every window's layout is designed for.
extern int intTextHeight;
extern int intAvgCharWidth;

// The width a window needs to show Caption in its title bar (the floor of its
// minimum width): the caption in the title font, plus room for the minimize
// and maximize buttons (or 4 pixels), plus room for the icon and close button.
int CaptionWidth(const QString& Caption, bool WithMinMax, bool WithIconAndClose);
// Copies the system font (family, size, bold, italic, strike-out, underline,
// fixed pitch) into Font.
void ApplySystemFont(QFont& Font);
// Measures intTextHeight and intAvgCharWidth from the system font.
void InitUIMetrics();
// Text shortened to Width pixels in the font of Metrics with an ellipsis at a
// word end; unchanged when it fits.
QString EllipsizeWords(const QString& Text, const QFontMetrics& Metrics, int Width);
// Text shortened to Width pixels with a path ellipsis: the middle of the path
// becomes "..." and the last component is kept; unchanged when it fits.
QString EllipsizePath(const QString& Text, const QFontMetrics& Metrics, int Width);

// ---------------------------------------------------------------------------
// Sizes every window takes from the system font's two measures
// (intTextHeight, intAvgCharWidth) and the button pads of app/klAD.h.
// ---------------------------------------------------------------------------

// A design width scaled to the font: Width × intAvgCharWidth / 6 to the
// nearest integer, halves away from zero. At the nominal width of 6 it is Width.
int S(int Width);
// Push buttons with a glyph and toggle buttons: text height + pad, at least 24.
int BBtnHeight();
int SBtnHeight();
// Small buttons beside an edit box (browse, open, default): at least 21.
int SmallBtnHeight();
// Section caption panels, list header controls, status bars, note panels.
int BarHeight();
