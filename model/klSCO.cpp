#include "model/klSCO.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klDay.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTDField.h"

#include <QDate>
#include <cmath>

namespace {
// "Early, Late", "Early" or "Late" in parentheses, or nothing.
QString VariantsDesc(bool Early, int EarlyId, bool Late, int LateId)
{
    if (Early && Late)
        return " (" + getUIT(EarlyId) + ", " + getUIT(LateId) + ")";
    if (Early)
        return " (" + getUIT(EarlyId) + ")";
    if (Late)
        return " (" + getUIT(LateId) + ")";
    return QString();
}

QString QtyDesc(std::uint8_t Qty)
{
    return " (" + getUIT(Qty == QtyExpendedToDate ? 1542 : 1541) + ")";
}
} // namespace

TklSCO::TklSCO() { SetDefaults(); }

double TklSCO::Today() { return TklDay::Today().Serial(); }

void TklSCO::SetDefaults() { SetSCODefaults(*this); }

void TklSCO::setGenerateBL(bool Flag) { AssignIfDifferent(FGenerateBL, Flag); }
void TklSCO::setGenerateEarlyBL(bool Flag) { AssignIfDifferent(FGenerateEarlyBL, Flag); }
void TklSCO::setGenerateLateBL(bool Flag) { AssignIfDifferent(FGenerateLateBL, Flag); }
void TklSCO::setGenerateACT(bool Flag) { AssignIfDifferent(FGenerateACT, Flag); }
void TklSCO::setGenerateTGT(bool Flag) { AssignIfDifferent(FGenerateTGT, Flag); }
void TklSCO::setGenerateEarlyTGT(bool Flag) { AssignIfDifferent(FGenerateEarlyTGT, Flag); }
void TklSCO::setGenerateLateTGT(bool Flag) { AssignIfDifferent(FGenerateLateTGT, Flag); }
void TklSCO::setGeneratePSC(bool Flag) { AssignIfDifferent(FGeneratePSC, Flag); }
void TklSCO::setGeneratePHG(bool Flag) { AssignIfDifferent(FGeneratePHG, Flag); }
void TklSCO::setGenerateTPD(bool Flag) { AssignIfDifferent(FGenerateTPD, Flag); }
void TklSCO::setGraphMH(bool Flag) { AssignIfDifferent(FGraphMH, Flag); }
void TklSCO::setGraphCost(bool Flag) { AssignIfDifferent(FGraphCost, Flag); }

void TklSCO::setCutOffDate(double Date)
{
    // Compared bit for bit so that a NaN read from a damaged source is still replaced.
    if (!(FCutOffDate == Date))
        FCutOffDate = Date;
}

static bool SetQty(std::uint8_t& Field, int Qty)
{
    if (TklSCO::QtyInvalid(Field))
        Field = QtyTaskTotal;
    if (TklSCO::QtyInvalid(Qty))
        return true;
    AssignIfDifferent(Field, static_cast<std::uint8_t>(Qty));
    return false;
}

bool TklSCO::setMHQty(int Qty) { return SetQty(FMHQty, Qty); }
bool TklSCO::setCostQty(int Qty) { return SetQty(FCostQty, Qty); }

void TklSCO::setMHPPPD(double Value)
{
    if (std::isnan(FMHPPPD) || FMHPPPD < 0 || FMHPPPD > 24)
        FMHPPPD = 8;
    if (Value >= 0 && Value <= 24 && Value != FMHPPPD)
        FMHPPPD = Value;
}

void TklSCO::ResetMHQty() { setMHQty(QtyTaskTotal); }
void TklSCO::ResetCostQty() { setCostQty(QtyTaskTotal); }

bool TklSCO::QtyInvalid(int Qty) { return Qty < 0 || Qty > 1; }

QString TklSCO::QtyToText(int Qty)
{
    return Qty == QtyExpendedToDate ? QStringLiteral("ExpendedToDate") : QStringLiteral("TaskTotal");
}

std::uint8_t TklSCO::TextToQty(const QString& Text)
{
    return Trim(Text).compare(QLatin1String("ExpendedToDate"), Qt::CaseInsensitive) == 0
               ? QtyExpendedToDate
               : QtyTaskTotal;
}

QString TklSCO::getDataOptionsDesc() const
{
    QString S;
    if (FGenerateBL)
        S += getUIT(1520) + VariantsDesc(FGenerateEarlyBL, 1521, FGenerateLateBL, 1522);
    if (FGenerateACT) {
        if (FGenerateBL)
            S += ", ";
        S += getUIT(1523);
    }
    if (FGenerateTGT) {
        if (FGenerateBL || FGenerateACT)
            S += ", ";
        S += getUIT(1524) + VariantsDesc(FGenerateEarlyTGT, 1525, FGenerateLateTGT, 1526);
    }
    // Percent series and task progress are listed only with Baseline or Target.
    if ((FGenerateBL || FGenerateTGT) && (FGeneratePSC || FGeneratePHG || FGenerateTPD)) {
        if (FGeneratePSC || FGeneratePHG) {
            S += ", ";
            if (FGeneratePSC && FGeneratePHG)
                S += getUIT(1527) + ", " + getUIT(1528);
            else
                S += getUIT(FGeneratePSC ? 1527 : 1528);
            S += " (";
            if (FGenerateBL)
                S += getUIT(1529);
            if (FGenerateTGT) {
                if (FGenerateBL)
                    S += ", ";
                S += getUIT(1530);
            }
            S += ")";
        }
        if (FGenerateTPD)
            S += ", " + getUIT(1531);
    }
    return S;
}

QString TklSCO::getQtyOptionsDesc() const
{
    QString S;
    if (FGraphMH)
        S += getUIT(1535) + QtyDesc(FMHQty);
    if (FGraphCost) {
        if (FGraphMH)
            S += ", ";
        S += getUIT(1538) + QtyDesc(FCostQty);
    }
    return S;
}

void TklSCO::ValidateSCO(int TDIndex)
{
    // Without a series no other option has a meaning. Only a flag that was
    // actually cleared marks the file modified: a definition without any
    // option set would otherwise open modified every time.
    if (objDV->CheckDataOptions(FGenerateBL, FGenerateACT, FGenerateTGT)
        && (FGenerateEarlyBL || FGenerateLateBL || FGenerateEarlyTGT || FGenerateLateTGT || FGeneratePSC
            || FGeneratePHG || FGenerateTPD || FGraphMH || FGraphCost)) {
        setGenerateEarlyBL(false);
        setGenerateLateBL(false);
        setGenerateEarlyTGT(false);
        setGenerateLateTGT(false);
        setGeneratePSC(false);
        setGeneratePHG(false);
        setGenerateTPD(false);
        setGraphMH(false);
        setGraphCost(false);
        MarkDFModified();
    }
    // Expended-to-date quantities need the Actual series.
    if (!FGenerateACT) {
        if (FMHQty != QtyTaskTotal) {
            FMHQty = QtyTaskTotal;
            MarkDFModified();
        }
        if (FCostQty != QtyTaskTotal) {
            FCostQty = QtyTaskTotal;
            MarkDFModified();
        }
    }
    if (objDV->CheckCutOffDate(FCutOffDate)) {
        objDV->AddDFVErr(TDIndex, getUIT(1532), objDV->ShortFixedMsg);
        setCutOffDate(Today());
        MarkDFModified();
    }
    if (objDV->CheckMHPPPD(FMHPPPD)) {
        objDV->AddDFVErr(TDIndex, getUIT(1534), objDV->ShortFixedMsg);
        setMHPPPD(8);
        MarkDFModified();
    }
}
