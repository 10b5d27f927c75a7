#pragma once
// The S Curve Files tab of the main window (TS_SCF): the data source,
// template and output workbooks of the active TOV Definition and their
// worksheets. The workbook paths get their extensions fixed as they are
// stored and left; an edit drops what was read from the workbook it names.
#include "ui/klMainPage.h"

#include <array>
#include <functional>

class TklPage_SCF : public TklMainPage {
public:
    TklPage_SCF(TUF_Main* Form, QWidget* Parent);

    void Clear() override { ClearPageSCF(); }
    void Enable(bool Enabled) override { EnablePageSCF(Enabled); }
    void Load() override { LoadPageSCF(); }
    void Refresh() override { RefreshPageSCF(); }
    void Store() override { StorePageSCF(); }
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void Arrange() override;
    void Wire() override;
    void Resize(bool Full) override;
    QSize ContentSize() const override;
    void GoToField(int FldID, int Row) override;

    void ClearPageSCF();
    void EnablePageSCF(bool Enabled);
    void LoadPageSCF();
    void RefreshPageSCF();
    void RefreshIconsSCF();
    void StorePageSCF();
    // The extension fixes of the three workbook paths stored in the active
    // definition (as a Load makes them); true when a path changed.
    bool FixStoredExtns();

    // The worksheet choice of a worksheet box (UF_BrowseWS): WS holds the
    // box's text before and the chosen name after; Anchor 1 is the task
    // worksheet, 2..6 the report worksheets. Answers mrOk, mrCancel or
    // mrRetry (the list was marked not loaded and is to be read again).
    using TShowBrowseWS = std::function<int(QString& WS, const QString& FileLabel, const QString& FieldLabel,
                                            int List, int Anchor, QLineEdit* Box, QWidget* Button)>;
    TShowBrowseWS ShowBrowseWS;

    // --- Controls -----------------------------------------------------------------
    QLabel* Pnl_SCF_DSF = nullptr;
    QLabel* Lbl_SCF_DSF_DrivePathFilenameExtn = nullptr;
    QLineEdit* TB_SCF_DSF_DrivePathFilenameExtn = nullptr;
    QLabel* Img_SCF_DSF_DrivePathFilenameExtn = nullptr;
    QPushButton* BBtn_SCF_DSF_DrivePathFilenameExtn_Browse = nullptr;
    QPushButton* BBtn_SCF_DSF_DrivePathFilenameExtn_Open = nullptr;
    QLabel* Lbl_SCF_DSF_OpenPassword = nullptr;
    QLineEdit* TB_SCF_DSF_OpenPassword = nullptr;
    QLabel* Lbl_SCF_DSF_TaskWS = nullptr;
    QLineEdit* TB_SCF_DSF_TaskWS = nullptr;
    QLabel* Img_SCF_DSF_TaskWS = nullptr;
    QPushButton* BBtn_SCF_DSF_TaskWS_Browse = nullptr;
    QLabel* Lbl_SCF_DSF_THR = nullptr;
    QLineEdit* TB_SCF_DSF_THR = nullptr;
    QLabel* Img_SCF_DSF_THR = nullptr;
    QLabel* Pnl_SCF_TF = nullptr;
    QLabel* Lbl_SCF_TF_DrivePathFilenameExtn = nullptr;
    QLineEdit* TB_SCF_TF_DrivePathFilenameExtn = nullptr;
    QLabel* Img_SCF_TF_DrivePathFilenameExtn = nullptr;
    QPushButton* BBtn_SCF_TF_DrivePathFilenameExtn_Default = nullptr;
    QPushButton* BBtn_SCF_TF_DrivePathFilenameExtn_Browse = nullptr;
    QPushButton* BBtn_SCF_TF_DrivePathFilenameExtn_Open = nullptr;
    QLabel* Lbl_SCF_TF_OpenPassword = nullptr;
    QLineEdit* TB_SCF_TF_OpenPassword = nullptr;
    QLabel* Lbl_SCF_TF_ProjectSummaryWS = nullptr;
    QLineEdit* TB_SCF_TF_ProjectSummaryWS = nullptr;
    QLabel* Img_SCF_TF_ProjectSummaryWS = nullptr;
    QPushButton* BBtn_SCF_TF_ProjectSummaryWS_Browse = nullptr;
    QLabel* Lbl_SCF_TF_TaskSummaryWS = nullptr;
    QLineEdit* TB_SCF_TF_TaskSummaryWS = nullptr;
    QLabel* Img_SCF_TF_TaskSummaryWS = nullptr;
    QPushButton* BBtn_SCF_TF_TaskSummaryWS_Browse = nullptr;
    QLabel* Lbl_SCF_TF_BaselineSummaryWS = nullptr;
    QLineEdit* TB_SCF_TF_BaselineSummaryWS = nullptr;
    QLabel* Img_SCF_TF_BaselineSummaryWS = nullptr;
    QPushButton* BBtn_SCF_TF_BaselineSummaryWS_Browse = nullptr;
    QLabel* Lbl_SCF_TF_TargetSummaryWS = nullptr;
    QLineEdit* TB_SCF_TF_TargetSummaryWS = nullptr;
    QLabel* Img_SCF_TF_TargetSummaryWS = nullptr;
    QPushButton* BBtn_SCF_TF_TargetSummaryWS_Browse = nullptr;
    QLabel* Lbl_SCF_TF_ChartDataWS = nullptr;
    QLineEdit* TB_SCF_TF_ChartDataWS = nullptr;
    QLabel* Img_SCF_TF_ChartDataWS = nullptr;
    QPushButton* BBtn_SCF_TF_ChartDataWS_Browse = nullptr;
    QLabel* Pnl_SCF_OF = nullptr;
    QLabel* Lbl_SCF_OF_DrivePathFilenameExtn = nullptr;
    QLineEdit* TB_SCF_OF_DrivePathFilenameExtn = nullptr;
    QLabel* Img_SCF_OF_DrivePathFilenameExtn = nullptr;
    QPushButton* BBtn_SCF_OF_DrivePathFilenameExtn_Default = nullptr;
    QPushButton* BBtn_SCF_OF_DrivePathFilenameExtn_Browse = nullptr;
    QPushButton* BBtn_SCF_OF_DrivePathFilenameExtn_Open = nullptr;
    QLabel* Pnl_SCF_Note = nullptr;
    QLabel* Lbl_SCF_Note = nullptr;

private:
    // The twelve boxes, in the order Enter moves through them, with their
    // labels, status images (null: none) and Browse buttons (null: none).
    std::array<QLineEdit*, 12> Boxes() const;
    std::array<QLabel*, 12> Labels() const;
    std::array<QLabel*, 12> Images() const;
    std::array<QPushButton*, 12> BrowseButtons() const;
    // The Open and Default buttons of the three workbooks (no Default for the data source).
    std::array<QPushButton*, 3> OpenButtons() const;
    std::array<QPushButton*, 3> DefaultButtons() const;
    QLineEdit* BoxAt(int Index) const { return Boxes()[size_t(Index)]; }
    void ExitSCFBox(QLineEdit* Edit);
    void SCFBoxChange(int Box);
    void BrowseWorkbookSCF(int File);
    void BrowseWorksheetSCF(int Box);
    void DefaultClickSCF(int File);
    void OpenWorkbookSCF(int File);
};
