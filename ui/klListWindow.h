#pragma once
// The list window: a modal window that shows entries in columns under a
// header, the first column a running ID, with column widths taken from the
// content, an Auto Size toggle that fits the window to its list, a
// remembered placement, and sizing rules that switch the automatic sizing off
// once the user sizes or moves the window by hand. The error lists and the
// choice windows are list windows; each names what differs in its design.
#include "ui/klForm.h"

#include <vector>

class QAbstractButton;
class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QStandardItemModel;
class QToolButton;
class QWidget;
class TklUP;
class TklWM;

struct TklListDesign {
    QString Name;              // short name: the controls are HC_<Name>, LB_<Name> ...
    int Slot = 0;              // placement slot of the window manager
    int DefaultWidth = 400;    // design size
    int DefaultHeight = 360;
    bool (TklUP::*GetAutoSize)() const = nullptr; // the Auto Size preference
    void (TklUP::*SetAutoSize)(bool) = nullptr;
    int SplashText = 0;        // the initialising text of the splash line
    int CaptionText = 0;       // "%s: <window>" (0: the window sets its caption itself)
    std::vector<int> ColumnTexts;   // header captions, ID first
    int AutoSizeText = 0;      // caption of the Auto Size toggle
    int CountText = 0;         // status panel 0
    std::vector<int> ListHint; // lines of the list's hint
    int AutoSizeHint = 0;
    bool Maximizable = false;  // maximize box, stays on top, maximizing disables Auto Size
    bool ClosesProgress = false; // closes the progress window when activated
    int CloseText = 0;         // an error list's Close button (0: none)
    std::vector<int> CloseHint;
    int StatusPanelCount = 3;  // the last panel fills the rest, the others are sized
};

class TklListWindow : public TklForm {
    Q_OBJECT
public:
    TklListWindow(const TklListDesign& Design, QWidget* Parent);
    ~TklListWindow() override;

    // Status panel 1 := the number of items; columns and panels sized.
    void RefreshList();
    // Each header section as wide as its caption or its widest value, + 12.
    void AutoSizeColumns();
    // The status panels before the filler as wide as their texts + 10.
    void AutoSizePanels();

    // The text drawn for entry K (1-based) in column Col.
    QString CellText(int K, int Col) const;
    // Whether entry K is drawn greyed out.
    virtual bool EntryGreyed(int K) const { (void)K; return false; }
    // The item height of the list.
    int ItemHeight() const;
    // The minimum width of each header section (its caption + 12).
    int SectionMinWidth(int Section) const;

    QHeaderView* HC = nullptr;
    QListWidget* LB = nullptr;
    QWidget* Pnl_BBtn = nullptr;
    QToolButton* SBtn_AutoSize = nullptr;
    QPushButton* BBtn_Close = nullptr; // error lists: closes the list, also on Esc
    QStatusBar* SB = nullptr;
    std::vector<QLabel*> StatusPanels; // 0 caption, 1 count, then the filler

protected:
    // The value of column Col (1..) of entry K, as the model gives it.
    virtual QString ColumnValue(int K, int Col) const = 0;
    // The right-hand push buttons, from the left; the window creates them
    // with NewButton before Construct.
    QPushButton* NewButton(const QString& Name);
    // A further button of the button panel, placed 8 pixels right of the one
    // before it (the first right of SBtn_AutoSize); counted in the minimum
    // width. Tool buttons take the speed button height, push buttons the bit
    // button height.
    void AddLeftButton(QAbstractButton* Button);
    // A panel between the list and the button panel, as high as it is made;
    // counted in the minimum and automatic heights.
    void SetPanelAboveButtons(QWidget* Panel);
    // SBtn_AutoSize pressed down by the user.
    virtual void AutoSizeClicked() { AutoSizeForm(); }
    // The user dragged a border (Auto Size is already up) or moved the window
    // (before the Auto Size rule of a move runs).
    virtual void UserSizedBorder() {}
    virtual void UserMoved() {}
    // Set while the window itself changes a toggle, so that its click
    // handler does nothing.
    bool FLoading = false;

    int SplashTextId() const override { return FDesign.SplashText; }
    void RestorePlacement() override;
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    void ResizeLayout(bool Full) override;
    QSize AutoSizeContent() override;
    // Room for the minimize and maximize boxes in the caption width.
    virtual bool CaptionMinMax() const { return FDesign.Maximizable; }

    // Activation; the error lists' order of steps.
    virtual void FormActivate();
    // Steps of the activation shared by every list window.
    void LoadAutoSizeToggle();        // toggle := preference (loading flag set)
    void CentreWhenPositionReset();   // after the options window reset the placements
    void CancelWhenEmpty();           // an empty list closes at once with Cancel
    void SelectFirstAndScroll();      // first item when none, scrolled to the top
    void TakeForeground();

    TklWM* Placement() const;
    bool AutoSizePref() const;
    void SetAutoSizePref(bool Value);

    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

public slots:
    // Closing: the list is emptied, the placement and the preference stored.
    void done(int Result) override;
    // Esc presses the window's Close button.
    void reject() override;

private:
    void SectionResized(int Section, int OldSize, int NewSize);

    TklListDesign FDesign;
    QStandardItemModel* FHeaderModel = nullptr;
    std::vector<QPushButton*> FButtons;
    std::vector<int> FSectionMin;
    std::vector<QAbstractButton*> FLeftButtons;
    QWidget* FPanelAboveButtons = nullptr;
    bool FInActivate = false;
    bool FClosing = false;
};
