#pragma once
// The run summary window (UF_Summary): four tabs laid out like the Project,
// Task, Baseline and Target Summary worksheets of the output workbook, cell
// for cell. The grids are built once, at creation, from the report layouts;
// the engine writes the values, their colours and the column widths into
// them during every run (through the windows seam). The window adds Auto
// Size, Copy To Clipboard, opening the data source and the output workbook,
// and Close; it remembers its placement in window slot 9.
#include "engine/klProcess_UI.h"
#include "ui/klForm.h"

#include <array>

class QFrame;
class QPushButton;
class QTabWidget;
class QToolButton;
class TklAutoSize;
class TklGrid;

class TUF_Summary : public TklForm {
    Q_OBJECT
public:
    explicit TUF_Summary(QWidget* Parent = nullptr);
    ~TUF_Summary() override;

    QFrame* Bvl_Summary_T = nullptr;
    QTabWidget* PC_Summary = nullptr;
    QWidget* TS_ProjectSummary = nullptr;
    QWidget* TS_TaskSummary = nullptr;
    QWidget* TS_BaselineSummary = nullptr;
    QWidget* TS_TargetSummary = nullptr;
    TklGrid* SG_ProjectSummary = nullptr;
    TklGrid* SG_TaskSummary = nullptr;
    TklGrid* SG_BaselineSummary = nullptr;
    TklGrid* SG_TargetSummary = nullptr;
    QWidget* Pnl_Summary_BBtn = nullptr;
    QToolButton* SBtn_AutoSize = nullptr;
    QPushButton* BBtn_Copy = nullptr;
    QPushButton* BBtn_OpenDSF = nullptr;
    QPushButton* BBtn_OpenOF = nullptr;
    QPushButton* BBtn_Close = nullptr;

    // The grid of one summary worksheet.
    TklGrid* Grid(TklSummaryGrid Which) const;
    // The grid of the active tab.
    TklGrid* ActiveGrid() const;

    // Handlers.
    void BBtn_CopyClick();
    void BBtn_OpenDSFClick();
    void BBtn_OpenOFClick();

protected:
    int SplashTextId() const override { return 36; }
    void RestorePlacement() override;
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    void ResizeLayout(bool Full) override;
    QSize AutoSizeContent() override;

    void showEvent(QShowEvent* Event) override;

public slots:
    // Closing: the placement and the Auto Size preference are stored.
    void done(int Result) override;
    void reject() override;

private:
    void FormActivate();
    void PC_SummaryChange();
    void SetCopyHint();
    // Builds one grid from its layout lists.
    void BuildGrid(TklSummaryGrid Which);
    int TabHeight() const;
    int ButtonRowWidth() const;
    // The checks and the open of one workbook of the active definition.
    bool OpenWorkbook(const QString& Label, const QString& Path);

    std::array<TklGrid*, SummaryGridCount> FGrids{};
    TklAutoSize* FAutoSize = nullptr;
    bool FBusy = false;
    bool FMeasuring = false;
};

extern TUF_Summary* UF_Summary;
