#pragma once
// The filter preview window (UF_PreviewDSF): every task of the data source
// worksheet with the result of the data source filter, under the details of
// the run (data source file, data and quantity options, filter details and
// the task counts), as the engine computed them for the active TOV
// Definition. Refresh (mrRetry) asks the caller to run the preview again,
// Close (mrClose) to stop. It remembers its placement in window slot 8 and
// has an Auto Size toggle.
#include "engine/klProcess_UI.h"
#include "ui/klForm.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TklAutoSize;
class TklGrid;

class TUF_PreviewDSF : public TklForm {
    Q_OBJECT
public:
    explicit TUF_PreviewDSF(QWidget* Parent = nullptr);
    ~TUF_PreviewDSF() override;

    QWidget* Pnl_PreviewDSF_Details = nullptr;
    QLabel* Lbl_DSF = nullptr;
    QLabel* Lbl_DataOptions = nullptr;
    QLabel* Lbl_QtyOptions = nullptr;
    QLabel* Lbl_FilterDetails = nullptr;
    QLabel* Lbl_TotalTasks = nullptr;
    QLabel* Lbl_IgnoredTasks = nullptr;
    QLabel* Lbl_TasksNEFilter = nullptr;
    QLabel* Lbl_TasksEQFilter = nullptr;
    QLineEdit* TB_DSF = nullptr;
    QLineEdit* TB_DataOptions = nullptr;
    QLineEdit* TB_QtyOptions = nullptr;
    QLineEdit* TB_FilterDetails = nullptr;
    QLineEdit* TB_TotalTasks = nullptr;
    QLineEdit* TB_IgnoredTasks = nullptr;
    QLineEdit* TB_TasksNEFilter = nullptr;
    QLineEdit* TB_TasksEQFilter = nullptr;
    QFrame* Bvl_PreviewDSF_Details = nullptr;
    TklGrid* SG_PreviewDSF = nullptr;
    QWidget* Pnl_PreviewDSF_BBtn = nullptr;
    QToolButton* SBtn_AutoSize = nullptr;
    QPushButton* BBtn_Refresh = nullptr;
    QPushButton* BBtn_Close = nullptr;

    // The engine's results: the details, the counts and the grid.
    void Fill(const TklDSFPreviewData& Data);

protected:
    int SplashTextId() const override { return 32; }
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
    int WidestLabel(std::initializer_list<QLabel*> Labels) const;

    // The full texts of the four left edit boxes, shortened to their width.
    QString FDSF, FDataOptions, FQtyOptions, FFilterDetails;
    TklAutoSize* FAutoSize = nullptr;
    bool FBusy = false;
};

extern TUF_PreviewDSF* UF_PreviewDSF;
