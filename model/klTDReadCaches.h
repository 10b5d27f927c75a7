#pragma once
// The model's side of the spreadsheet readers: what the façade reads goes
// into the caches of the active TOV Definition (its worksheet lists, column
// list and value lists) through the definition's own setters.
#include "spreadsheet/klXL.h"

class TklTD;

class TklTDReadCaches : public TklXLReadCaches {
public:
    explicit TklTDReadCaches(TklTD& TD) : FTD(TD) {}

    void setWSL_Count(int List, int Count) override;
    void setWSL_WS(int List, int Index, const QString& Name) override;
    void setFL_Count(int Count) override;
    void setFL_TaskFld(int Index, const QString& Letters) override;
    void setFL_TaskFldDesc(int Index, const QString& Text) override;
    void setFL_TaskFldValue(int Index, int ValueIndex, const QString& Value) override;
    void setVL_TaskFldValCount(int List, int Count) override;
    void setVL_TaskFldValue(int List, int ValueIndex, const QString& Value) override;

private:
    TklTD& FTD;
};

// Makes the readers fill the active definition of objTDs (none while objTDs
// does not exist). The start-up calls it once.
void InstallTDReadCaches();
