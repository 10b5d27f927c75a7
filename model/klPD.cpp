#include "model/klPD.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDV.h"

void TklPD::Clear()
{
    FProjectTitle.clear();
    FProjectNumber.clear();
    FProjectClient.clear();
}

QString TklPD::getProjectTitle() const { return Trim(FProjectTitle); }
QString TklPD::getProjectNumber() const { return Trim(FProjectNumber); }
QString TklPD::getProjectClient() const { return Trim(FProjectClient); }

void TklPD::setProjectTitle(const QString& Text)
{
    if (Text != FProjectTitle)
        FProjectTitle = Trim(Text);
}

void TklPD::setProjectNumber(const QString& Text)
{
    if (Text != FProjectNumber)
        FProjectNumber = Trim(Text);
}

void TklPD::setProjectClient(const QString& Text)
{
    if (Text != FProjectClient)
        FProjectClient = Trim(Text);
}

void TklPD::ValidatePD(int TDIndex)
{
    struct TField {
        int LabelId;
        QString (TklPD::*Get)() const;
        void (TklPD::*Set)(const QString&);
    };
    static const TField Fields[] = {
        {1501, &TklPD::getProjectTitle, &TklPD::setProjectTitle},
        {1502, &TklPD::getProjectNumber, &TklPD::setProjectNumber},
        {1503, &TklPD::getProjectClient, &TklPD::setProjectClient},
    };
    for (const TField& f : Fields) {
        CutToMaxLength(TDIndex, getUIT(f.LabelId), (this->*f.Get)(), 255,
                       [this, &f](const QString& V) { (this->*f.Set)(V); });
    }
}
