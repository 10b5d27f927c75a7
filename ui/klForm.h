#pragma once
// The base of the program's own windows: the construction steps every window
// runs in one fixed order when it is created, its minimum outer size, and the
// ways it fits itself into the screen's work area.
//
// Sizes and positions handled here are outer ones: the frame and the caption
// bar that the window manager adds are counted (WindowFrame), as the minimum
// sizes of the windows are designed to include them.
#include "app/klWindowFrame.h"

#include <QDialog>
#include <QString>

// The product name that window captions carry.
QString ProductName();

class TklForm : public QDialog {
    Q_OBJECT
public:
    TklForm(QWidget* Parent, Qt::WindowFlags Flags);

    // The window's outer rectangle; setting it moves and sizes the window and
    // remembers the result as the program's own geometry.
    QRect OuterRect() const;
    void SetOuterRect(const QRect& R);
    // The outer size of a window whose client area is Content pixels.
    int OuterWidth(int Content) const;
    int OuterHeight(int Content) const;
    // The work area the window fits itself into.
    QRect WorkArea() const;

    int MinWidth() const { return FMin.Width; }
    int MinHeight() const { return FMin.Height; }
    // The size the last automatic sizing wanted (the minimum size until then),
    // counted with the frame the window has now: a window sized before the
    // window manager framed it was sized with a frame guessed in its place.
    QSize AutoSize() const;
    // Whether the window is narrower or lower than that size: it had to be
    // made smaller than the size worked out for it.
    bool SmallerThanAutoSize() const;

    // A fixed-border window: exactly its minimum size, or the work area where
    // that is smaller, around its centre and inside the work area.
    void FitToWorkArea();
    // FitToWorkArea, then centred on the work area (never above or left of it).
    void ResetSizeAndPosition();
    // Centred on the work area, not clamped.
    void CentreOnWorkArea();
    // A window with an Auto Size toggle fits itself to its content
    // (AutoSizeContent) within the work area.
    void AutoSizeForm();

    // Whether the window is always exactly its minimum size.
    bool HasFixedBorder() const { return FixedBorder(); }

    // Shows the window modally (through kl::ExecModal) and answers its result.
    int ShowModal();

    // Whether the window's current geometry is the one the program set last
    // (a window placed before it was framed counts as placed by the program
    // while its frame's top-left stands where the program asked).
    bool IsProgramSize() const;
    bool IsProgramPos() const;
    // Whether the window, just moved, was moved by the user: it is shown on
    // the screen in its normal state, away from where the program put it. The
    // window manager's steps in framing a window move it before it is shown.
    bool MovedByUser() const;

protected:
    // Runs the construction steps in their order; the window's constructor
    // calls it once its controls exist.
    void Construct();

    // The first step of activating a window: a minimised main window comes
    // back, and a window that opens at the end of a long operation closes the
    // progress window (ClosesProgress).
    static void ActivateOverMain(bool ClosesProgress);

    // The steps, each left out by a window that has nothing for it.
    virtual int SplashTextId() const { return 0; }
    virtual void RestorePlacement() {}
    virtual void SetCaptions() {}
    virtual void SetHints() {}
    // The system font on the window (its controls inherit it).
    virtual void SetFonts();
    virtual void SetMetrics() {}
    virtual void EmptyStep() {}
    virtual void ArrangeControls() {}
    virtual void SetMinSize() {}
    virtual bool FixedBorder() const { return false; }
    // Places the controls anchored to the right and bottom edges; Full also
    // stretches the controls that follow the window's size.
    virtual void ResizeLayout(bool Full) { (void)Full; }
    // What AutoSizeForm fits the window to: the client height and the widest
    // client width the content asks for.
    virtual QSize AutoSizeContent() { return QSize(); }
    // Whether AutoSizeForm only works out the auto size (and the lowered
    // minimum) and leaves the window where and as large as it is: a window
    // that places itself by other rules applies the size itself.
    virtual bool AutoSizeOnlyComputes() const { return false; }

    // Sets the minimum outer size (and the auto size with it).
    void SetMinOuterSize(int Width, int Height);

    void resizeEvent(QResizeEvent* Event) override;
    // A fixed-border window opens fitted to the frame it is going to get and
    // centred over the main window, inside the work area.
    void showEvent(QShowEvent* Event) override;

private:
    void ApplyMinSize();

    TklMinSize FMin;
    QSize FAutoSize;
    // The frame FAutoSize was worked out with.
    TklFrameExtents FAutoSizeFrame;
    QSize FProgramSize;
    QPoint FProgramPos;
    QPoint FProgramOuterPos;
    bool FConstructed = false;
};
