#pragma once
// The date preview window (UF_PreviewDate): the earliest start, latest finish
// and duration of every generated series and the range of them all, as the
// engine computed them for the active TOV Definition, with a cut-off date
// picker. A date cell's button puts that date into the picker; the picker
// shows whether the date lies in the range. Ok (mrOk) asks the caller to
// store the picked date, Refresh (mrRetry) to run the preview again, Cancel
// (mrCancel) to stop.
#include "engine/klProcess_UI.h"
#include "ui/klForm.h"

#include <QDate>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class TklGrid;

class TUF_PreviewDate : public TklForm {
    Q_OBJECT
public:
    explicit TUF_PreviewDate(QWidget* Parent = nullptr);
    ~TUF_PreviewDate() override;

    TklGrid* SG_PreviewDate = nullptr;
    QPushButton* BBtn_Select = nullptr;
    QWidget* Pnl_PreviewDate_COD = nullptr;
    QLabel* Lbl_CutOffDate = nullptr;
    QDateEdit* DTP_CutOffDate = nullptr;
    QLabel* Lbl_COD_Status = nullptr;
    QWidget* Pnl_PreviewDate_BBtn = nullptr;
    QFrame* Bvl_PreviewDate_BBtn = nullptr;
    QPushButton* BBtn_Refresh = nullptr;
    QPushButton* BBtn_Ok = nullptr;
    QPushButton* BBtn_Cancel = nullptr;

    // The engine's results: the grid's rows and the picker's date.
    void Fill(const TklDatePreviewData& Data);
    // The picker's date as a day number, and set from one.
    double CutOffDate() const;
    void SetCutOffDate(double Day);
    // Whether the picker shows a date changed since the window was shown.
    bool CutOffDateChanged() const { return FChanged; }

    void SelectFirstCell();
    void UpdateSelectHint();
    void UpdateCODStatus();
    void BBtn_SelectClick();

protected:
    int SplashTextId() const override { return 31; }
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    bool FixedBorder() const override { return true; }
    void ResizeLayout(bool Full) override;
    void showEvent(QShowEvent* Event) override;

public slots:
    // Esc is the Cancel button.
    void reject() override;

private:
    void FormActivate();
    void MarkPicker(bool Changed);

    bool FChanged = false;
};

extern TUF_PreviewDate* UF_PreviewDate;
