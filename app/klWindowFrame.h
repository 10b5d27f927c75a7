#pragma once
// What a window needs to know about its surroundings to size and place
// itself: the screen's work area and the frame the window manager adds.
#include <QRect>

class QWidget;

// Non-client extents of a window's frame.
struct TklFrameExtents {
    int left = 3, top = 25, right = 3, bottom = 3;
    int frameWidth() const { return left; }    // the frame's width on one side
    int frameHeight() const { return bottom; } // the frame's height below the client area
    int caption() const { return top - left; } // the caption bar
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// The frame the window manager puts around Window: its own while it is shown
// in it (or, hidden or minimized, the one it had when last shown in its normal
// state); before the manager has mapped it in its frame, the frame of another
// of the program's windows on the screen, since the manager frames them
// alike; else the classic dialog frame of 3 pixels with a caption bar of 22
// pixels.
TklFrameExtents WindowFrame(const QWidget* Window);

// Window's outer rectangle: its client rectangle with that frame around it.
// A window placed (SetOuterGeometry) before the window manager framed it has
// its outer top-left where it was placed until it is framed, whatever frame
// is known in between.
QRect OuterGeometry(const QWidget* Window);
// Places Window so that its outer rectangle is Outer (the client rectangle
// goes inside the frame, so the window manager need not guess). Before the
// window manager has framed Window the frame is a guess (see WindowFrame):
// once framed, Window is moved so that the frame it got stands where asked,
// unless something else moved it in between.
void SetOuterGeometry(QWidget* Window, const QRect& Outer);
// The outer rectangle of Window's normal state: its outer rectangle, or for a
// maximized or minimized window the one it returns to.
QRect NormalOuterGeometry(const QWidget* Window);
// Moves Window so that its outer rectangle's top-left is TopLeft.
void MoveOuter(QWidget* Window, const QPoint& TopLeft);
// Outer rectangle R moved, not sized, as little as needed to lie inside
// WorkArea; a rectangle larger than the work area keeps its top or left at
// the work area's.
QRect InsideWorkArea(const QRect& R, const QRect& WorkArea);
// From now on, each time Window is shown and the window manager has framed
// it, a window that does not lie wholly inside the work area is moved inside
// (the frame it got may differ from the one it was placed with).
void KeepInsideWorkArea(QWidget* Window);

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
// that is smaller, keeping its centre as far as it stays inside the work area.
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
