#pragma once
// The browse windows: list windows from which the user picks a value for an
// edit box or a grid cell instead of typing it (a worksheet, a task field, a
// task field value). They show a list that the active TOV Definition caches
// and never read a workbook themselves: Refresh marks the cached list not
// loaded and answers Retry, and the caller's loop (RunBrowseLoop) reads the
// list again and shows the window anew. Auto Align places the window just
// below the calling control with its right edge at the right edge of the
// browse button.
#include "ui/klListWindow.h"

#include <QRect>
#include <functional>

class QAbstractButton;

// Where Auto Align puts a browse window, in screen coordinates: Top is the
// bottom of the calling edit box or grid row, Right the right edge of its
// browse button. Without a calling control the window goes to the top right
// corner of the work area.
struct TklBrowseAnchor {
    bool Valid = false;
    int Top = 0;
    int Right = 0;
};

// The anchor of an edit box and its browse button.
TklBrowseAnchor BrowseAnchor(const QWidget* Box, const QWidget* Button);
// The anchor of a grid row (Row in the grid's coordinates) and the browse
// button of the grid's current cell.
TklBrowseAnchor BrowseAnchor(const QWidget* Grid, const QRect& Row, const QWidget* Button);

// The outer rectangle Auto Align gives a window below Anchor inside the work
// area WA: Min is the window's minimum size, Auto its auto size and Current
// its size now (all outer). With Auto Size down the window takes its auto
// size, shrunk to fit below the anchor but never below its minimum; with
// Auto Size up it keeps its size and only moves as far as the work area needs.
QRect AlignRect(const TklBrowseAnchor& Anchor, const QRect& WA, const QSize& Min, const QSize& Auto,
                const QSize& Current, bool AutoSizeDown);

// What a browse window adds to the list window design.
struct TklBrowseDesign {
    TklListDesign List;
    bool (TklUP::*GetAutoAlign)() const = nullptr;
    void (TklUP::*SetAutoAlign)(bool) = nullptr;
    int AutoAlignText = 0;
    int RefreshText = 0;
    int SelectText = 0;
    int CancelText = 0;
    int AutoAlignHint = 0;
    std::vector<int> RefreshHint;
};

class TklBrowseWindow : public TklListWindow {
    Q_OBJECT
public:
    TklBrowseWindow(const TklBrowseDesign& Design, QWidget* Parent);
    ~TklBrowseWindow() override;

    QToolButton* SBtn_AutoAlign = nullptr;
    QPushButton* BBtn_Refresh = nullptr;
    QPushButton* BBtn_Select = nullptr;
    QPushButton* BBtn_Cancel = nullptr;

    TklBrowseAnchor Anchor() const { return FAnchor; }
    // Places the window below the anchor (AlignRect).
    void AlignForm();

protected:
    // The setup's part: the anchor of the calling control.
    void ComputeAnchor(const TklBrowseAnchor& Anchor);
    // Fills the list with Items and selects the last entry that Matches
    // accepts, else the first; status panel 1 gets the count.
    void FillList(const QStringList& Items, const std::function<bool(const QString&)>& Matches);
    // The hints that name the setup's label: the list's two lines and the
    // Select and Cancel buttons' lines.
    void SetLabelHints(int ListHint, int ListShortcut, int SelectHint, int SelectShortcut, int CancelHint,
                       int CancelShortcut, const QString& Label);

    // The results of Ok (the selected entry K, 1-based), of Cancel, and the
    // cached list marked not loaded for Retry.
    virtual void ChooseEntry(int K) = 0;
    virtual void ClearChoice() = 0;
    virtual void MarkListNotLoaded() = 0;
    // Toggles of the window's own that follow their preferences at activation.
    virtual void LoadOwnToggles() {}

    void RestorePlacement() override;
    void SetCaptions() override;
    void SetHints() override;
    void FormActivate() override;
    void AutoSizeClicked() override;
    void UserSizedBorder() override;
    void UserMoved() override;
    bool AutoSizeOnlyComputes() const override;
    void closeEvent(QCloseEvent* Event) override;

public slots:
    void done(int Result) override;
    void reject() override;

private:
    void LoadAutoAlignToggle();
    bool AutoAlignPref() const;
    void SelectClick();
    void ListDblClick();

    TklBrowseDesign FBrowse;
    TklBrowseAnchor FAnchor;
};

// The caller's loop around a browse window: while ListLoaded answers false,
// ReadList has the list read through the engine (the main window disabled
// meanwhile), and a failed or cancelled read ends the loop (the engine has
// shown its message); then ShowWindow sets the window up, shows it and
// answers its modal result. Retry (Refresh) runs the loop again. Answers the
// last modal result, or Cancel when a read failed.
int RunBrowseLoop(const std::function<bool()>& ListLoaded, const std::function<bool()>& ReadList,
                  const std::function<int()>& ShowWindow);
