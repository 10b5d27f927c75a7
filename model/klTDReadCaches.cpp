#include "model/klTDReadCaches.h"

#include "app/OBJ_Utils.h"
#include "model/klTD.h"

void TklTDReadCaches::setWSL_Count(int List, int Count) { FTD.setWSL_Count(List, Count); }

void TklTDReadCaches::setWSL_WS(int List, int Index, const QString& Name) { FTD.setWSL_WS(List, Index, Name); }

void TklTDReadCaches::setFL_Count(int Count) { FTD.setFL_Count(Count); }

void TklTDReadCaches::setFL_TaskFld(int Index, const QString& Letters) { FTD.setFL_TaskFld(Index, Letters); }

void TklTDReadCaches::setFL_TaskFldDesc(int Index, const QString& Text) { FTD.setFL_TaskFldDesc(Index, Text); }

void TklTDReadCaches::setFL_TaskFldValue(int Index, int ValueIndex, const QString& Value)
{
    FTD.setFL_TaskFldValue(Index, ValueIndex, Value);
}

void TklTDReadCaches::setVL_TaskFldValCount(int List, int Count) { FTD.setVL_TaskFldValCount(List, Count); }

void TklTDReadCaches::setVL_TaskFldValue(int List, int ValueIndex, const QString& Value)
{
    FTD.setVL_TaskFldValue(List, ValueIndex, Value);
}

void InstallTDReadCaches()
{
    SetXLReadCachesSource([]() -> std::unique_ptr<TklXLReadCaches> {
        if (!objTDs)
            return nullptr;
        return std::make_unique<TklTDReadCaches>(*objTDs->getItems(objTDs->ActiveTD()));
    });
}
