#pragma once
// What a window needs to know about its surroundings to size and place
// itself: the screen's work area and the frame the window manager adds.
#include <QRect>

class QWidget;

// Non-client extents of a dialog frame: the window manager's real ones once
// the window is on screen with a frame, else the classic dialog frame of
// 3 pixels with a caption bar of 22 pixels.
struct TklFrameExtents {
    int left = 3, top = 25, right = 3, bottom = 3;
    int frameWidth() const { return left; }    // the frame's width on one side
    int frameHeight() const { return bottom; } // the frame's height below the client area
    int caption() const { return top - left; } // the caption bar
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

TklFrameExtents WindowFrame(const QWidget* Window);

// The work area (the screen less panels and docks) of the screen Window is on.
QRect WorkArea(const QWidget* Window);

// ---------------------------------------------------------------------------
// Fitting a window into the work area. Rectangles are outer ones (frame and
// caption included); MinWidth and MinHeight are the window's minimum outer
// size, which a fit may lower (never raise).
// ---------------------------------------------------------------------------
struct TklMinSize {
    int Width = 0;
    int Height = 0;
};

// A fixed-border window: exactly its minimum size, or the work area where
// that is smaller, keeping its centre but not above or left of the work area.
QRect FitRectToWorkArea(const QRect& Outer, TklMinSize& Min, const QRect& WorkArea);
// A window that fits itself to its content: Wanted is the outer size the
// content asks for. It is cut to the work area (lowering Min where needed);
// a window that does not fit below its top moves up first and shrinks only
// when it does not fit at the work area's top either, never below Min. Its
// left is moved into the work area the same way; a top above the work area
// is kept. AutoSize receives the wanted size after the cut to the work area.
QRect AutoSizeRect(const QRect& Outer, const QSize& Wanted, TklMinSize& Min, const QRect& WorkArea,
                   QSize& AutoSize);
// The top-left corner that centres a window of outer size Size on the work
// area, not clamped.
QPoint CentrePos(const QSize& Size, const QRect& WorkArea);
// As CentrePos, but never above or left of the work area.
QPoint CentrePosInside(const QSize& Size, const QRect& WorkArea);
