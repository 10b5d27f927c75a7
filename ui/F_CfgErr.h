#pragma once
// The configuration errors window (UF_CfgErr): the errors the last validation
// of the active TOV Definition found. A double-click on an error shows its
// field on the main window, while this window stays open above it.
#include "ui/klListWindow.h"

class TUF_CfgErr : public TklListWindow {
    Q_OBJECT
public:
    explicit TUF_CfgErr(QWidget* Parent = nullptr);
    ~TUF_CfgErr() override;

    QListWidget* LB_CfgErr = nullptr;

    // The validation's hook: empties the list, adds Items and selects ItemIndex.
    void FillList(const QStringList& Items, int ItemIndex);

protected:
    QString ColumnValue(int K, int Col) const override;

private:
    void LB_CfgErrDblClick();
    // The validation object whose hook this window holds.
    class TklDV* m_HookedDV = nullptr;
};

extern TUF_CfgErr* UF_CfgErr;
