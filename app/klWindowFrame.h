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
