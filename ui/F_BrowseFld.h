#pragma once
// The task field browse window (UF_BrowseFld): the columns of the task
// worksheet's header row, with their headings and sample values from the rows
// below, as the active TOV Definition caches them; for the Task Field cells of
// the data source map and data source filter grids.
#include "ui/klBrowseWindow.h"

class QCheckBox;
class QFrame;

class TUF_BrowseFld : public TklBrowseWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseFld(QWidget* Parent = nullptr);
    ~TUF_BrowseFld() override;

    QListWidget* LB_BrowseFld = nullptr;
    QWidget* Pnl_BrowseFldDesc = nullptr;
    QCheckBox* CB_ImportTaskFldDesc = nullptr;
    QFrame* Bvl_BrowseFld_BBtn = nullptr;

    // The column letters: written (trimmed, upper case) by the caller before
    // the setup, read after Ok with the column's heading and whether the
    // heading is to be taken over; Cancel empties them.
    QString TaskFld() const { return FTaskFld; }
    void setTaskFld(const QString& Value);
    QString TaskFldDesc() const { return FTaskFldDesc.trimmed(); }
    bool ImportTaskFldDesc() const { return FImportTaskFldDesc; }

    // Fills the list from the cached column list and preselects the column
    // that TaskFld names (ignoring case and blanks). AnchorType 1 is the data
    // source map grid, 2 the data source filter grid.
    void Setup(const QString& Caption, int AnchorType, const QString& FieldLabel, const TklBrowseAnchor& Anchor);

protected:
    QString ColumnValue(int K, int Col) const override;
    void ChooseEntry(int K) override;
    void ClearChoice() override;
    void MarkListNotLoaded() override;
    void LoadOwnToggles() override;
    void SetCaptions() override;
    void SetHints() override;
    void SetMetrics() override;
    void ResizeLayout(bool Full) override;

private:
    QString FTaskFld;
    QString FTaskFldDesc;
    bool FImportTaskFldDesc = false;
    int FAnchorType = 0;
};

extern TUF_BrowseFld* UF_BrowseFld;

// A Task Field cell's browse: the caller's own checks come first.
struct TklBrowseFldCall {
    QString Caption;          // the window caption
    int AnchorType = 0;       // 1 data source map grid, 2 data source filter grid
    QString FieldLabel;       // names the field in the hints
    QString Current;          // the cell's letters
    TklBrowseAnchor Anchor;   // BrowseAnchor(grid, row rectangle, browse button)
    // Reads the column list; empty: from the data source file, task worksheet
    // and header row of the active TOV Definition.
    std::function<bool()> ReadList;
};

// What the user chose in UF_BrowseFld.
struct TklBrowseFldChoice {
    QString TaskFld;
    QString TaskFldDesc;
    bool ImportTaskFldDesc = false;
};

// Reads the column list when it is not loaded, shows UF_BrowseFld and reads
// again after Refresh. True with the choice when the user chose a column; the
// caller writes the letters (and, with ImportTaskFldDesc, the heading) into
// its row and marks the data file modified.
bool BrowseTaskField(const TklBrowseFldCall& Call, TklBrowseFldChoice& Choice);
