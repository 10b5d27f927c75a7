#pragma once
// The Home tab of the main window (TS_PD): the project details and the
// cut-off date of the active TOV Definition, and read-only summaries of the
// other tabs with their status images; double-clicking an image leads to
// its field.
#include "ui/klMainPage.h"

#include <array>

class QDate;

class TklPage_Home : public TklMainPage {
public:
    TklPage_Home(TUF_Main* Form, QWidget* Parent);

    void Clear() override { ClearPagePD(); }
    void Enable(bool Enabled) override { EnablePagePD(Enabled); }
    void Load() override { LoadPagePD(); }
    void Refresh() override { RefreshPagePD(); }
    void Store() override { StorePagePD(); }
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void Arrange() override;
    void Wire() override;
    void Resize(bool Full) override;
    void GoToField(int FldID, int Row) override;

    void ClearPagePD();
    void EnablePagePD(bool Enabled);
    void LoadPagePD();
    void RefreshPagePD();
    void StorePagePD();
    void RefreshIconsPD();
    // The picker shows Date; setting it is no edit of the page's own.
    void ShowCutOffDate(const QDate& Date);
    // The Open buttons of the tab (0 data source, 1 template, 2 output).
    void OpenWorkbookPD(int File);
    // Double-clicking a status image of the tab jumps to its field.
    void StatusImageDblClickPD(const QObject* Image);
    // The read-only boxes show their texts shortened to their widths.
    void RefillHomeTexts();

    // --- Controls -----------------------------------------------------------------
    QLabel* Pnl_PD_T = nullptr;
    QLabel* Lbl_PD_ProjectTitle = nullptr;
    QLineEdit* TB_PD_ProjectTitle = nullptr;
    QLabel* Lbl_PD_ProjectNumber = nullptr;
    QLineEdit* TB_PD_ProjectNumber = nullptr;
    QLabel* Lbl_PD_ProjectClient = nullptr;
    QLineEdit* TB_PD_ProjectClient = nullptr;
    QLabel* Pnl_PD_M = nullptr;
    QLabel* Lbl_PD_DSF_DrivePathFilenameExtn = nullptr;
    QLineEdit* TB_PD_DSF_DrivePathFilenameExtn = nullptr;
    QPushButton* BBtn_PD_DSF_DrivePathFilenameExtn_Open = nullptr;
    QLabel* Img_PD_DSF_DrivePathFilenameExtn = nullptr;
    QLabel* Lbl_PD_TF_DrivePathFilenameExtn = nullptr;
    QLineEdit* TB_PD_TF_DrivePathFilenameExtn = nullptr;
    QPushButton* BBtn_PD_TF_DrivePathFilenameExtn_Open = nullptr;
    QLabel* Img_PD_TF_DrivePathFilenameExtn = nullptr;
    QLabel* Lbl_PD_OF_DrivePathFilenameExtn = nullptr;
    QLineEdit* TB_PD_OF_DrivePathFilenameExtn = nullptr;
    QPushButton* BBtn_PD_OF_DrivePathFilenameExtn_Open = nullptr;
    QLabel* Img_PD_OF_DrivePathFilenameExtn = nullptr;
    QLabel* Pnl_PD_B = nullptr;
    QLabel* Lbl_PD_DataOptions = nullptr;
    QLineEdit* TB_PD_DataOptions = nullptr;
    QLabel* Img_PD_DataOptions = nullptr;
    QLabel* Lbl_PD_QtyOptions = nullptr;
    QLineEdit* TB_PD_QtyOptions = nullptr;
    QLabel* Img_PD_QtyOptions = nullptr;
    QLabel* Lbl_PD_FilterDetails = nullptr;
    QLineEdit* TB_PD_FilterDetails = nullptr;
    QLabel* Img_PD_FilterDetails = nullptr;
    QLabel* Lbl_PD_CutOffDate = nullptr;
    QDateEdit* DTP_PD_CutOffDate = nullptr;
    QPushButton* BBtn_PD_PreviewCOD = nullptr;
    QLabel* Pnl_PD_Note = nullptr;
    QLabel* Lbl_PD_Note = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The three project boxes; the nine boxes in the order Enter moves
    // through them; the three workbook rows' boxes, buttons and images; the
    // six status images (workbooks, then summaries); the cut-off group.
    std::array<QLineEdit*, 3> ProjectBoxes() const;
    std::array<QLineEdit*, 9> Boxes() const;
    std::array<QLineEdit*, 3> FileBoxes() const;
    std::array<QPushButton*, 3> OpenButtons() const;
    std::array<QLabel*, 6> Images() const;
    std::array<QWidget*, 4> CutOffGroup() const;
    void ExitProjectBox(QLineEdit* Edit);
};
