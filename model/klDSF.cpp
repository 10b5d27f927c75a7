#include "model/klDSF.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDV.h"

#include <array>

namespace {
// Stored names of the operators 0..13, as the data file holds them.
const char* const OperatorNames[FilterOp::Max + 1] = {
    "Equals",        "DoesNotEqual",     "IsLessThan", "IsLessThanOrEqualTo", "IsGreaterThan",
    "IsGreaterThanOrEqualTo", "IsBlank", "IsNotBlank", "StartsWith",          "DoesNotStartWith",
    "EndsWith",      "DoesNotEndWith",   "Contains",   "DoesNotContain"};

// Catalogue id of the first operator caption ("Equals"); the others follow.
constexpr int FirstOperatorCaption = 1615;

// The operator's piece of the filter summary.
QString OperatorSummary(int Op)
{
    switch (Op) {
    case FilterOp::Equals: return QStringLiteral(" = ");
    case FilterOp::DoesNotEqual: return QStringLiteral(" <> ");
    case FilterOp::IsLessThan: return QStringLiteral(" < ");
    case FilterOp::IsLessThanOrEqualTo: return QStringLiteral(" <= ");
    case FilterOp::IsGreaterThan: return QStringLiteral(" > ");
    case FilterOp::IsGreaterThanOrEqualTo: return QStringLiteral(" >= ");
    default: return " " + TklDSF::FilterOperatorToUIT(Op) + " ";
    }
}
} // namespace

// ---------------------------------------------------------------------------
// TklDSFx
// ---------------------------------------------------------------------------

void TklDSFx::setAndFlag(bool Flag)
{
    if (Flag != FAndFlag)
        FAndFlag = Flag;
}

bool TklDSFx::setFilterOperator(int Op)
{
    if (FilterOperatorInvalid(FFilterOperator))
        FFilterOperator = FilterOp::Equals;
    if (FilterOperatorInvalid(Op))
        return true;
    if (Op != FFilterOperator)
        FFilterOperator = static_cast<std::uint8_t>(Op);
    return false;
}

void TklDSFx::ResetFilterOperator() { setFilterOperator(FilterOp::Equals); }

bool TklDSFx::FilterOperatorInvalid(int Op) { return Op < 0 || Op > FilterOp::Max; }

bool TklDSFx::setTaskFldValue(const QString& Value)
{
    if (!DFKeepsEnds(Value))
        return true;
    if (Value != FTaskFldValue)
        FTaskFldValue = Value;
    return false;
}

QString TklDSFx::FilterOperatorToText(int Op)
{
    if (Op < 1 || Op > FilterOp::Max)
        Op = FilterOp::Equals;
    return QString::fromLatin1(OperatorNames[Op]);
}

std::uint8_t TklDSFx::TextToFilterOperator(const QString& Text)
{
    static const std::array<QString, FilterOp::Max + 1> Names = [] {
        std::array<QString, FilterOp::Max + 1> N;
        for (int Op = 0; Op <= FilterOp::Max; ++Op)
            N[size_t(Op)] = QString::fromLatin1(OperatorNames[Op]);
        return N;
    }();
    const QString T = Trim(Text);
    for (int Op = 0; Op <= FilterOp::Max; ++Op)
        if (SameText(T, Names[size_t(Op)]))
            return static_cast<std::uint8_t>(Op);
    return FilterOp::Equals;
}

void TklDSFx::ValidateDSFx(int TDIndex, int RowIndex)
{
    // Each label is made only for a check that fails: the check runs without
    // it first and again with it.
    ValidateTaskFld(
        TDIndex, [RowIndex] { return Format(getUIT(1607), {RowIndex}); },
        [RowIndex] { return Format(getUIT(1608), {RowIndex}); });
    if (objDV->CheckDSFOperator(TDIndex, QString(), FFilterOperator)) {
        const QString LabelOp = Format(getUIT(1609), {RowIndex});
        objDV->CheckDSFOperator(TDIndex, LabelOp, FFilterOperator);
        objDV->AddDFVErr(TDIndex, LabelOp, objDV->ShortFixedMsg);
        ResetFilterOperator();
        MarkDFModified();
    }
    CutToMaxLength(
        TDIndex, [RowIndex] { return Format(getUIT(1610), {RowIndex}); }, FTaskFldValue, 32767,
        [this](const QString& V) { setTaskFldValue(V); });
}

// ---------------------------------------------------------------------------
// TklDSF
// ---------------------------------------------------------------------------

TklDSF::TklDSF() { FItems.push_back(std::make_unique<TklDSFx>()); }

TklDSF::~TklDSF()
{
    while (!FItems.empty())
        FItems.pop_back();
}

void TklDSF::setEnabled(bool Flag)
{
    if (Flag != FEnabled)
        FEnabled = Flag;
}

TklDSFx* TklDSF::getItems(int Index) const
{
    return CheckedItem(FItems, Index, FCount, QStringLiteral("DSF.getItems")).get();
}

int TklDSF::Add()
{
    FItems.push_back(std::make_unique<TklDSFx>());
    FCount = static_cast<int>(FItems.size()) - 1;
    return FCount;
}

void TklDSF::Delete(int Index)
{
    if (CheckIndex(Index, 1, FCount, QStringLiteral("DSF.Delete")))
        return;
    // Each later row moves up one place, its fields copied through the setters.
    for (int i = Index; i < FCount; ++i) {
        TklDSFx& Dst = *FItems[i];
        const TklDSFx& Src = *FItems[i + 1];
        Dst.setAndFlag(Src.AndFlag());
        Dst.setTaskFld(Src.getTaskFld());
        Dst.setTaskFldDesc(Src.getTaskFldDesc());
        Dst.setFilterOperator(Src.FilterOperator());
        Dst.setTaskFldValue(Src.TaskFldValue());
    }
    FItems.pop_back();
    FCount = static_cast<int>(FItems.size()) - 1;
}

void TklDSF::Clear()
{
    while (FCount > 0) {
        FItems.pop_back();
        --FCount;
    }
}

QString TklDSF::getFilterDetails() const
{
    QString S = getUIT(FEnabled ? 1612 : 1613);
    if (FCount == 0)
        return S + ", " + getUIT(1614);
    S += ", ";
    for (int i = 1; i <= FCount; ++i) {
        const TklDSFx& Row = *FItems[i];
        if (i > 1)
            S += Row.AndFlag() ? QStringLiteral(" And ") : QStringLiteral(" Or ");
        const QString Desc = Row.getTaskFldDesc();
        S += Desc.isEmpty() ? QStringLiteral("([") : "(" + Desc + " [";
        S += Row.getTaskFld() + "]";
        S += OperatorSummary(Row.FilterOperator());
        S += Row.TaskFldValue() + ")";
    }
    return S;
}

bool TklDSF::FilterOperatorInvalid(int Op) { return TklDSFx::FilterOperatorInvalid(Op); }

QString TklDSF::FilterOperatorToUIT(int Op)
{
    if (Op < 1 || Op > FilterOp::Max)
        Op = FilterOp::Equals;
    return getUIT(FirstOperatorCaption + Op);
}

std::uint8_t TklDSF::UITToFilterOperator(const QString& Text)
{
    const QString T = Trim(Text);
    for (int Op = 0; Op <= FilterOp::Max; ++Op)
        if (SameText(T, getUIT(FirstOperatorCaption + Op)))
            return static_cast<std::uint8_t>(Op);
    return FilterOp::Equals;
}

void TklDSF::ValidateDSF(int TDIndex)
{
    for (int i = 1; i <= FCount; ++i)
        FItems[i]->ValidateDSFx(TDIndex, i);
}
