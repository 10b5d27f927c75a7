#include "model/klTaskFld.h"

#include "app/Utils.h"
#include "model/klDF.h"

QString TklTaskFld::getTaskFld() const { return UpperAZ(Trim(FTaskFld)); }

void TklTaskFld::setTaskFld(const QString& Letters)
{
    if (Letters != FTaskFld)
        FTaskFld = UpperAZ(Trim(Letters));
}

QString TklTaskFld::getTaskFldDesc() const { return Trim(FTaskFldDesc); }

void TklTaskFld::setTaskFldDesc(const QString& Text)
{
    if (Text != FTaskFldDesc)
        FTaskFldDesc = Trim(Text);
}

void TklTaskFld::ClearTaskFld()
{
    FTaskFld.clear();
    FTaskFldDesc.clear();
}

void TklTaskFld::ValidateTaskFld(int TDIndex, const std::function<QString()>& LettersLabel,
                                 const std::function<QString()>& DescLabel)
{
    CutToMaxLength(TDIndex, LettersLabel, getTaskFld(), 3, [this](const QString& V) { setTaskFld(V); });
    CutToMaxLength(TDIndex, DescLabel, getTaskFldDesc(), 255, [this](const QString& V) { setTaskFldDesc(V); });
}
