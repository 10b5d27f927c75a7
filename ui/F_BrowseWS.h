#pragma once
// The worksheet browse window (UF_BrowseWS): the worksheet names of a
// workbook, as the active TOV Definition caches them in one of its worksheet
// lists (1 data source file, 2 template file, 3 output file of the template
// creation), for the worksheet boxes of the S Curve Files tab and of the
// create template window.
#include "ui/klBrowseWindow.h"

class TUF_BrowseWS : public TklBrowseWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseWS(QWidget* Parent = nullptr);
    ~TUF_BrowseWS() override;

    QListWidget* LB_BrowseWS = nullptr;

    // The worksheet name: written by the caller before the setup, read after
    // Ok; Cancel empties it.
    QString WS() const { return FWS; }
    void setWS(const QString& Value);
    int ListIndex() const { return FListIndex; }

    // Fills the list from worksheet list ListIndex and preselects the entry
    // that names WS (ignoring case, not blanks).
    void Setup(const QString& FileLabel, const QString& WSLabel, int ListIndex, const TklBrowseAnchor& Anchor);

protected:
    QString ColumnValue(int K, int Col) const override;
    void ChooseEntry(int K) override;
    void ClearChoice() override;
    void MarkListNotLoaded() override;

private:
    QString FWS;
    int FListIndex = 0;
};

extern TUF_BrowseWS* UF_BrowseWS;

// A worksheet box's browse: the caller's own checks (spreadsheet program,
// file, compatibility pack) come first.
struct TklBrowseWSCall {
    QString FileLabel;        // "Data Source File", "Template File", "Output File"
    QString WSLabel;          // the worksheet box's label
    int ListIndex = 0;        // the cached worksheet list (1..3)
    QString Path;             // the workbook the list is read from
    QString OpenPassword;
    QString Current;          // the box's text
    TklBrowseAnchor Anchor;   // BrowseAnchor(box, browse button)
};

// Reads the worksheet list when it is not loaded, shows UF_BrowseWS and
// reads again after Refresh. True with the chosen name in Chosen when the
// user chose a worksheet; the caller writes it into its box and marks the
// data file modified.
bool BrowseWorksheet(const TklBrowseWSCall& Call, QString& Chosen);
