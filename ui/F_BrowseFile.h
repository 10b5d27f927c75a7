#pragma once
// The data file choice window (UF_BrowseFile): when several paths arrive at
// once (command line, a second start, dropped files) the user picks the one
// data file to open. Paths that are not data files of this program are
// listed greyed out and cannot be chosen.
#include "ui/klListWindow.h"

class TUF_BrowseFile : public TklListWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseFile(QWidget* Parent = nullptr);
    ~TUF_BrowseFile() override;

    QListWidget* LB_BrowseFile = nullptr;
    QPushButton* BBtn_Select = nullptr;
    QPushButton* BBtn_Cancel = nullptr;

    // The chosen path: set by a choice, cleared by Cancel, kept between
    // showings so that the file chosen last is preselected.
    QString DPFE() const { return FDPFE; }
    void setDPFE(const QString& Value);

    // Fills the window from the data file object's list of paths.
    void Setup();

    bool EntryGreyed(int K) const override;

protected:
    QString ColumnValue(int K, int Col) const override;
    void SetCaptions() override;
    void SetHints() override;
    void FormActivate() override;

public slots:
    void reject() override;

private:
    bool SelectedValid() const;
    void LB_BrowseFileClick();
    void LB_BrowseFileDblClick();
    void BBtn_SelectClick();
    void BBtn_CancelClick();

    QString FDPFE;
};

extern TUF_BrowseFile* UF_BrowseFile;
