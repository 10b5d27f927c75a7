#pragma once
// The Data Source Filter tab of the main window (TS_DSF): the rows of the
// filter that selects the tasks of a run. SG_DSF always has five rows of
// And/Or, Task Field, description, operator and value. The And/Or and
// operator cells keep, beside their text, the item index of the drop-down
// choice; the filter is built from those indexes. Rows that are not
// complete are marked while the user edits and dropped at the next store or
// compaction.
#include "ui/F_Main_Grids.h"

class TklPage_DSF : public TklGridPage {
public:
    TklPage_DSF(TUF_Main* Form, QWidget* Parent);

    void Clear() override { ClearPageDSF(); }
    void Enable(bool Enabled) override { EnablePageDSF(Enabled); }
    void Load() override { LoadPageDSF(); }
    void Refresh() override { RefreshPageDSF(CurrentDSFRow()); }
    void Store() override { StorePageDSF(); }
    void SetCaptions() override;
    void SetHints() override;
    void Setup() override { SetupFilterGrid(); }
    void SetMetrics() override;
    void Arrange() override;
    void Wire() override {}
    void Resize(bool Full) override;
    QSize ContentSize() const override;
    void GoToField(int FldID, int Row) override;
    // The incomplete rows dropped and the page refreshed.
    void BeforeRun() override;

    void ClearPageDSF();
    void EnablePageDSF(bool Enabled);
    void LoadPageDSF();
    // Row: the current row of SG_DSF.
    void RefreshPageDSF(int Row);
    void StorePageDSF();
    // The current row of SG_DSF (1 when the grid is not there yet).
    int CurrentDSFRow() const;
    void EnableFilterControls(bool Enabled);
    void MarkFilterRowErrors();
    void CompactFilterRows();
    // A grid row is complete when it has a Task Field, an operator and, below row 1, an And/Or.
    bool FilterRowComplete(int ARow) const;
    // Tab (and Return while SG_DSF moves on Return) on a drop-down editor of
    // SG_DSF: back to the grid, to the next cell (previous with Shift).
    // True when the key was taken.
    bool DSFDropDownDialogKey(QWidget* Focused, int Key, Qt::KeyboardModifiers Modifiers);
    // The tail of every edit of the filter: the filter preview's results are
    // stale, the page is refreshed at Row and the data file marked modified.
    void FilterChanged(int Row);

    // --- Controls -----------------------------------------------------------------
    QLabel* Pnl_DSF_T = nullptr;
    QLabel* Img_DSF_T = nullptr;
    TklGrid* SG_DSF = nullptr;
    QWidget* Pnl_DSF_BBtn = nullptr;
    QToolButton* SBtn_DSF_Enable = nullptr;
    QPushButton* BBtn_DSF_Insert = nullptr;
    QPushButton* BBtn_DSF_Delete = nullptr;
    QPushButton* BBtn_DSF_MoveUp = nullptr;
    QPushButton* BBtn_DSF_MoveDown = nullptr;
    QPushButton* BBtn_DSF_Refresh = nullptr;
    QPushButton* BBtn_DSF_Clear = nullptr;
    QToolButton* SBtn_DSF_AutoSize = nullptr;
    QPushButton* BBtn_DSF_UpdateTaskFldDesc = nullptr;
    QPushButton* BBtn_DSF_Preview = nullptr;
    QLabel* Pnl_DSF_Note = nullptr;
    QLabel* Lbl_DSF_Note1 = nullptr;
    QLabel* Lbl_DSF_Note2 = nullptr;
    // The editors of the grid's cells.
    QComboBox* DDL_DSF_AndFlag = nullptr;
    QComboBox* DDL_DSF_FilterOperator = nullptr;
    QPushButton* BBtn_DSF_TaskFld_Browse = nullptr;
    QPushButton* BBtn_DSF_TaskFldValue_Browse = nullptr;

    // --- Handlers -----------------------------------------------------------------------
    void SBtn_DSF_EnableClick();
    void BBtn_DSF_InsertClick();
    void BBtn_DSF_DeleteClick();
    void BBtn_DSF_MoveUpClick();
    void BBtn_DSF_MoveDownClick();
    void BBtn_DSF_RefreshClick();
    void BBtn_DSF_ClearClick();
    void BBtn_DSF_TaskFld_BrowseClick();
    void BBtn_DSF_TaskFldValue_BrowseClick();
    void SBtn_DSF_AutoSizeClick();
    void BBtn_DSF_UpdateTaskFldDescClick();
    void BBtn_DSF_PreviewClick();
    void SG_DSFSelectCell(int ACol, int ARow);
    void SG_DSFCellChange(int ACol, int ARow, const QString& Text);
    void SG_DSFUserColWidthChanged();
    void DDL_DSF_AndFlagChange();
    void DDL_DSF_FilterOperatorChange();
    void SG_DSFFilterChar(int ACol, int ARow, QChar& Key, const QRect& CellRect, bool& Allowed,
                          const QString& Buffer);

private:
    void SetupFilterGrid();
    // The buttons that work only while the filter is on.
    std::array<QWidget*, 3> FilterOnButtons() const;
};
