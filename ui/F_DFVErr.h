#pragma once
// The data file validation errors window (UF_DFVErr): the repairs that the
// load of a data file made, reported after the file was opened.
#include "ui/klListWindow.h"

class TUF_DFVErr : public TklListWindow {
    Q_OBJECT
public:
    explicit TUF_DFVErr(QWidget* Parent = nullptr);
    ~TUF_DFVErr() override;

    QListWidget* LB_DFVErr = nullptr;

    // The load validation's hook: the entries "1".."ErrorCount", the first selected.
    void FillList(int ErrorCount);

protected:
    QString ColumnValue(int K, int Col) const override;

private:
    // The definition list whose hook this window holds.
    class TklTDs* m_HookedTDs = nullptr;
};

extern TUF_DFVErr* UF_DFVErr;
