#pragma once
// The window manager: where each of the nine resizable windows was, how large
// it was, whether it was maximized and, for the main window, the width of its
// definition list. TklWM holds one placement, TklWMs the 1-based list of the
// nine (objWMs). The placements live in the settings store under
// HKEY_CURRENT_USER\Software\Ulvetta\Kelo TOV Vyn\WMs\WM_1 ... WM_9.
//
// Calling protocol of the windows: when created, a window sets DefaultWidth
// and DefaultHeight of its slot, calls Restore with WithSize and then
// SaveItem; when it is activated and its slot's FormPositionReset is set, it
// centres itself on the work area, clears the flag and calls SaveItem; when
// it closes, it calls Store with WithSize and SaveItem.
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

// The slots of the windows.
enum TklWMSlot : int {
    wmMain = 1,         // main window (also keeps SplitterLeft)
    wmBrowseFile = 2,   // data file choice
    wmBrowseFld = 3,    // task field browse
    wmBrowseVal = 4,    // task field value browse
    wmBrowseWS = 5,     // worksheet browse
    wmCfgErr = 6,       // configuration errors
    wmDFVErr = 7,       // data file validation errors
    wmPreviewDSF = 8,   // filter preview
    wmSummary = 9,      // run summary
};

// The work area placements are fitted to: the screen area without panels and
// docks of the screen Form is on (the primary screen when Form is null).
QRect WMWorkArea(const QWidget* Form);
// Makes WMWorkArea answer Area whatever the screen (a null rectangle restores
// the screen's own answer). For tests of other screen sizes.
void SetWMWorkAreaOverride(const QRect& Area);

// One window's placement. Negative Left/Top mean "centred on the work area",
// negative Width/Height "the window's design default size".
class TklWM {
public:
    TklWM() = default;
    TklWM(const TklWM&) = delete;
    TklWM& operator=(const TklWM&) = delete;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }
    // 0 normal, 1 maximized.
    int WindowSize() const { return FWindowSize; }
    // Main window only: width of the definition list; -1 means not yet set.
    int SplitterLeft() const { return FSplitterLeft; }
    // The window was maximized when the user minimized it (not stored).
    bool WasMaximized() const { return FWasMaximized; }
    // The placement was reset: the window is centred when it is next shown.
    bool FormPositionReset() const { return FFormPositionReset; }
    // Design defaults given by the window when it is created (not stored).
    int DefaultHeight() const { return FDefaultHeight; }
    int DefaultWidth() const { return FDefaultWidth; }
    int DefaultSplitterLeft() const { return FDefaultSplitterLeft; }

    // Each assigns when the value differs.
    void setLeft(int Value);
    void setTop(int Value);
    void setHeight(int Value);
    void setWidth(int Value);
    // A stored value other than 0 and 1 is first reset to 0.
    void setWindowSize(int Value);
    void setSplitterLeft(int Value);
    void setWasMaximized(bool Value);
    void setFormPositionReset(bool Value);
    void setDefaultHeight(int Value);
    void setDefaultWidth(int Value);
    void setDefaultSplitterLeft(int Value);

    // Left and Top are those of the window's outer rectangle (the frame the
    // window manager adds included); Width and Height those of its client area.
    // Sizes (with WithSize) and places Form from this placement, fitted to the
    // work area, frame counted; a pending FormPositionReset is consumed (the
    // caller saves).
    void Restore(QWidget* Form, bool WithSize);
    // Takes this placement from Form (its normal-state rectangle while it is
    // minimized or maximized), fitted to the work area.
    void Store(QWidget* Form, bool WithSize);
    // Puts Form back to its design default size (with WithSize), centred, and
    // marks the placement reset.
    void Reset(QWidget* Form, bool WithSize);

private:
    int FLeft = -1;
    int FTop = -1;
    int FHeight = -1;
    int FWidth = -1;
    int FWindowSize = 0;
    int FSplitterLeft = -1;
    bool FWasMaximized = false;
    bool FFormPositionReset = false;
    int FDefaultHeight = 0;
    int FDefaultWidth = 0;
    int FDefaultSplitterLeft = 0;
};

class TklWMs {
public:
    TklWMs();
    ~TklWMs();
    TklWMs(const TklWMs&) = delete;
    TklWMs& operator=(const TklWMs&) = delete;

    int Count() const { return FCount; }
    QString RegKey() const { return FRegKey; }

    // Appends a placement with the initial values; answers its slot number.
    int Add();
    // Slot Index (0..Count); a bad index shows the index error box and
    // yields the placeholder placement 0.
    TklWM* getItems(int Index) const;

    // Reads every slot from the settings store. A value that cannot be read
    // takes its default and the reading goes on; one registry error box then
    // names what failed.
    void Load();
    // Negative positions and sizes below -1 become -1; a WindowSize other
    // than 0 and 1 becomes 0.
    void Validate();
    // Writes every slot; the first failing write stops the writing and shows
    // the registry error box.
    void Save();
    // Writes slot Index (1..Count) the same way.
    void SaveItem(int Index);

private:
    void WriteItem(int Index);

    int FCount = 0;
    std::vector<std::unique_ptr<TklWM>> FItems;
    QString FRegKey;
};
