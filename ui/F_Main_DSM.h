#pragma once
// The Data Source Map tab of the main window (TS_DSM): which task worksheet
// column feeds each task field. SG_DSM shows one row per visible map row;
// the column letters are typed (letters only) or chosen from the header row
// of the task worksheet, and the descriptions can be filled from that header
// row at once.
#include "ui/F_Main_Grids.h"

#include <vector>

class TklPage_DSM : public TklGridPage {
public:
    TklPage_DSM(TUF_Main* Form, QWidget* Parent);

    void Clear() override { ClearPageDSM(); }
    void Enable(bool Enabled) override { EnablePageDSM(Enabled); }
    void Load() override { LoadPageDSM(); }
    void Refresh() override { RefreshPageDSM(); }
    void Store() override { StorePageDSM(); }
    void SetCaptions() override;
    void SetHints() override;
    void Setup() override { SetupMapGrid(); }
    void SetMetrics() override;
    void Arrange() override;
    void Wire() override {}
    void Resize(bool Full) override;
    void GoToField(int FldID, int Row) override;

    void ClearPageDSM();
    void EnablePageDSM(bool Enabled);
    void LoadPageDSM();
    void RefreshPageDSM();
    void StorePageDSM();
    void MarkMapRowErrors();
    void ProcessUpdateTaskFldDescDSMx();
    // The map row (1..19) that grid row ARow of SG_DSM shows; 0 when none.
    int DSMMapRow(int ARow) const;

    // --- Controls -----------------------------------------------------------------
    QLabel* Pnl_DSM_T = nullptr;
    TklGrid* SG_DSM = nullptr;
    QWidget* Pnl_DSM_BBtn = nullptr;
    QToolButton* SBtn_DSM_AutoSize = nullptr;
    QPushButton* BBtn_DSM_UpdateTaskFldDesc = nullptr;
    QLabel* Pnl_DSM_Note = nullptr;
    QLabel* Lbl_DSM_Note = nullptr;
    // The editor button of the Task Field cells.
    QPushButton* BBtn_DSM_TaskFld_Browse = nullptr;

private:
    void SetupMapGrid();
    void BBtn_DSM_TaskFld_BrowseClick();
    void SBtn_DSM_AutoSizeClick();
    void BBtn_DSM_UpdateTaskFldDescClick();
    void SG_DSMSelectCell(int ACol, int ARow);
    void SG_DSMCellChange(int ACol, int ARow, const QString& Text);
    void SG_DSMUserColWidthChanged();
    void SG_DSMFilterChar(int ACol, int ARow, QChar& Key, const QRect& CellRect, bool& Allowed, const QString& Buffer);
    // Grid row k of SG_DSM shows map row FDSMRows[k] (index 0 unused).
    std::vector<int> FDSMRows;
};
