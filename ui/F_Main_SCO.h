#pragma once
// The S Curve Options tab of the main window (TS_SCO): the series to
// generate, the cut-off date and the quantities, with the dependencies
// between them enforced as the user clicks, and the two previews that show,
// in ready-made pictures, what the output charts will hold.
#include "ui/klMainPage.h"

#include <array>

class QDate;
class TklVLabel;

class TklPage_SCO : public TklMainPage {
public:
    TklPage_SCO(TUF_Main* Form, QWidget* Parent);

    void Clear() override { ClearPageSCO(); }
    void Enable(bool Enabled) override { EnablePageSCO(Enabled); }
    void Load() override { LoadPageSCO(); }
    void Refresh() override { RefreshPageSCO(); }
    void Store() override { StorePageSCO(); }
    void SetCaptions() override;
    void SetHints() override;
    void SetMetrics() override;
    void Arrange() override;
    void Wire() override;
    void Resize(bool Full) override;
    QSize ContentSize() const override;
    void GoToField(int FldID, int Row) override;

    void ClearPageSCO();
    void EnablePageSCO(bool Enabled);
    void LoadPageSCO();
    void RefreshPageSCO();
    void RefreshIconsSCO();
    void StorePageSCO();
    // The picker shows Date; setting it is no edit of the page's own.
    void ShowCutOffDate(const QDate& Date);

    // Once at creation: legend lines hidden and aligned, each preview showing
    // picture 1 (definitions exist) or the disabled picture.
    void InitPreviewsSCO();
    void DisablePreviewSCP();
    void DisablePreviewHGP();
    void DisableLegendSC();
    void DisableLegendHG();
    // Shows or hides the picture of a preview by its index; an index without
    // a picture of its own stands for the disabled picture.
    void ShowPictureSCP(int Index, bool Visible);
    void ShowPictureHGP(int Index, bool Visible);
    void AlignLegendLinesSC();
    void AlignLegendLinesHG();
    // The picture index the previews show for the options on the tab: 1 when
    // definitions exist, + 2 Baseline, + 4 Actual, + 8 Target, + 16 a quantity.
    int PictureIndexSCO() const;
    // The index of the picture each preview shows now.
    int intShownSCP = 0;
    int intShownHGP = 0;

    // --- Controls -----------------------------------------------------------------
    // The options at the left.
    QWidget* Pnl_SCO_L = nullptr;
    QLabel* Pnl_SCO_SCO = nullptr;
    QLabel* Img_SCO_SCO = nullptr;
    QCheckBox* CB_SCO_GenerateBL = nullptr;
    QCheckBox* CB_SCO_GenerateEarlyBL = nullptr;
    QCheckBox* CB_SCO_GenerateLateBL = nullptr;
    QCheckBox* CB_SCO_GenerateACT = nullptr;
    QCheckBox* CB_SCO_GenerateTGT = nullptr;
    QCheckBox* CB_SCO_GenerateEarlyTGT = nullptr;
    QCheckBox* CB_SCO_GenerateLateTGT = nullptr;
    QCheckBox* CB_SCO_GeneratePSC = nullptr;
    QCheckBox* CB_SCO_GeneratePHG = nullptr;
    QCheckBox* CB_SCO_GenerateTPD = nullptr;
    QFrame* Bvl_SCO_SCO = nullptr;
    QFrame* Bvl_SCO_COD = nullptr;
    QLabel* Lbl_SCO_CutOffDate = nullptr;
    QDateEdit* DTP_SCO_CutOffDate = nullptr;
    QPushButton* BBtn_SCO_PreviewCOD = nullptr;
    QLabel* Lbl_SCO_CutOffDate_Note1 = nullptr;
    QLabel* Lbl_SCO_CutOffDate_Note2 = nullptr;
    QLabel* Lbl_SCO_CutOffDate_Note3 = nullptr;
    QLabel* Pnl_SCO_QAO = nullptr;
    QLabel* Img_SCO_QAO = nullptr;
    QCheckBox* CB_SCO_GraphMH = nullptr;
    QLabel* Lbl_SCO_MHQty = nullptr;
    QComboBox* DDL_SCO_MHQty = nullptr;
    QLabel* Lbl_SCO_MHPPPD = nullptr;
    QLineEdit* TB_SCO_MHPPPD = nullptr;
    QLabel* Img_SCO_MHPPPD = nullptr;
    QFrame* Bvl_SCO_QAO = nullptr;
    QCheckBox* CB_SCO_GraphCost = nullptr;
    QLabel* Lbl_SCO_CostQty = nullptr;
    QComboBox* DDL_SCO_CostQty = nullptr;

    // The previews at the right: S Curve (pictures Img_SCO_SCP_…, legend …_SC)
    // and Histogram (Img_SCO_HGP_…, legend …_HG).
    QWidget* Pnl_SCO_R = nullptr;
    struct TPreview {
        QLabel* Panel = nullptr;     // Pnl_SCO_SCP_Preview
        QLabel* XAxis = nullptr;     // Lbl_SCO_SCP_XAxis
        TklVLabel* YAxis = nullptr;  // VLbl_SCO_SCP_YAxis
        QFrame* Bevel = nullptr;     // Bvl_SCO_Legend_SC
        QLabel* Legend = nullptr;    // Lbl_SCO_Legend_SC
        // Lbl_SCO_Legend_BL_SC, …_ACT_…, …_TGT_…, …_COD_…
        std::array<QLabel*, 4> Labels{};
        // Img_SCO_Legend_BL_SC … and Img_SCO_Legend_BL_Disabled_SC …
        std::array<QLabel*, 4> Lines{};
        std::array<QLabel*, 4> DisabledLines{};
        // The picture of each index (Img_SCO_SCP_BAT …); index 0, the
        // disabled picture (Img_SCO_SCP_Disabled), stands for every index
        // without a picture of its own.
        std::array<QLabel*, 32> Pictures{};
        int* Shown = nullptr;
        // The catalogue text of the quantity axis; the next three name the quantities.
        int FirstCaption = 0;
    };
    TPreview SCP;
    TPreview HGP;

private:
    void CreatePreviews();
    void WireSCO();
    void SCOSeriesClick();
    void SCOOptionChange();
    void BBtn_SCO_PreviewCODClick();
    QLabel* Picture(const TPreview& P, int Index) const;
    void ShowPictureOf(const TPreview& P, int Index, bool Visible);
    void DisablePreviewOf(TPreview& P);
    void DisableLegendOf(TPreview& P);
    void AlignLegendLinesOf(TPreview& P);
    void RefreshPreviewOf(TPreview& P, bool MH, bool Cost);
    void CentreAxisLabel(TPreview& P);
    // The check boxes of the series (Baseline, Actual, Target and their early
    // and late data) and of the other options.
    QList<QCheckBox*> SeriesBoxes() const;
    QList<QCheckBox*> OtherBoxes() const;
};
