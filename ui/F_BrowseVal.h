#pragma once
// The task field value browse window (UF_BrowseVal): the distinct values of a
// task column with the number of tasks that have each, as the active TOV
// Definition caches them in one of its value lists; for the Task Field Value
// cells of the data source filter grid.
#include "ui/klBrowseWindow.h"

class TUF_BrowseVal : public TklBrowseWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseVal(QWidget* Parent = nullptr);
    ~TUF_BrowseVal() override;

    QListWidget* LB_BrowseVal = nullptr;

    // The value: written by the caller before the setup, read after Ok;
    // Cancel empties it.
    QString TaskFldValue() const { return FTaskFldValue; }
    void setTaskFldValue(const QString& Value);
    int VLIndex() const { return FVLIndex; }

    // Fills the list from value list VLIndex and preselects the value that
    // TaskFldValue names (ignoring case and blanks).
    void Setup(int VLIndex, const TklBrowseAnchor& Anchor);

protected:
    QString ColumnValue(int K, int Col) const override;
    void ChooseEntry(int K) override;
    void ClearChoice() override;
    void MarkListNotLoaded() override;
    void SetCaptions() override;
    void SetHints() override;

private:
    QString FTaskFldValue;
    int FVLIndex = 0;
};

extern TUF_BrowseVal* UF_BrowseVal;

// A Task Field Value cell's browse: the caller's own checks come first.
struct TklBrowseValCall {
    int VLIndex = 0;          // the value list of the row's column letters
    QString Letters;          // the row's column letters
    QString Current;          // the cell's value
    TklBrowseAnchor Anchor;   // BrowseAnchor(grid, row rectangle, browse button)
    // Reads the value list; empty: column Letters below the header row of the
    // active TOV Definition's task worksheet.
    std::function<bool()> ReadList;
};

// Reads the value list when it is not loaded, shows UF_BrowseVal and reads
// again after Refresh. True with the chosen value when the user chose one;
// the caller writes it into its cell and marks the data file modified.
bool BrowseTaskFieldValue(const TklBrowseValCall& Call, QString& Chosen);
