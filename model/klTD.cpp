#include "model/klTD.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTDField.h"

#include <algorithm>

namespace {
constexpr int MaxDescLength = 255;

// Half a surrogate pair without its other half (from a damaged file) is no
// character: it can be neither shown nor written back. Every text field of
// definition Index that holds one is listed with the code of each such
// character, which is replaced by "?" as a save would write it.
void ReplaceUnreadableCharacters(int Index, TklTD& TD)
{
    ForEachTDField(TD, [Index, &TD](const TTDField& F, int Row) {
        if (F.Form != TFieldForm::Text)
            return;
        QString V = std::get<QString>(F.Get(TD, Row));
        QStringList Codes;
        for (qsizetype c = 0; c < V.size(); ++c) {
            const QChar Ch = V.at(c);
            if (Ch.isHighSurrogate() && c + 1 < V.size() && V.at(c + 1).isLowSurrogate()) {
                ++c;
                continue;
            }
            if (Ch.isSurrogate()) {
                Codes << QStringLiteral("U+%1").arg(Ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
                V[c] = QLatin1Char('?');
            }
        }
        if (Codes.isEmpty())
            return;
        const QString Label = TDFieldLabel(TD, F, Row);
        objDV->AddDFVErr(Index, Label, Format(getUIT(1660), {Label, Codes.join(QStringLiteral(", "))}));
        F.Set(TD, Row, V);
        MarkDFModified();
    });
}

// The user preference ImportTaskFldValueCount (0..5): the number of sample
// values read below the header row for each column; its default (3) before
// the preferences object exists.
int ImportTaskFldValueCountPref() { return objUP ? objUP->ImportTaskFldValueCount() : 3; }
} // namespace

// ===========================================================================
// TklTD
// ===========================================================================

TklTD::TklTD()
{
    // The parts are created in this order and freed in the reverse order; if
    // one cannot be created, those that exist are freed by their owners.
    FPD = std::make_unique<TklPD>();
    FSCF = std::make_unique<TklSCF>();
    FSCO = std::make_unique<TklSCO>();
    FDSM = std::make_unique<TklDSM>();
    FDSF = std::make_unique<TklDSF>();
    ResetCaches();
}

TklTD::~TklTD()
{
    FDSF.reset();
    FDSM.reset();
    FSCO.reset();
    FSCF.reset();
    FPD.reset();
}

QString TklTD::getDescription() const { return Trim(FDescription); }

void TklTD::setDescription(const QString& Text)
{
    if (Text != FDescription)
        FDescription = Trim(Text);
}

int TklTD::SampleCount() { return std::clamp(ImportTaskFldValueCountPref(), 0, 5) + 1; }

TklTD::TColumn TklTD::NewColumn() const
{
    TColumn c;
    c.Values.assign(SampleCount(), QString());
    return c;
}

bool TklTD::CachesEmpty() const
{
    for (int List = 0; List < WSL_ListCount; ++List)
        if (FWSL_Loaded[List] || FWSL_WS[List].size() != 1 || !FWSL_WS[List][0].isNull())
            return false;
    if (FFL_Count != 0 || FFL_Loaded || FFL.size() != 1)
        return false;
    const TColumn& C = FFL[0];
    if (!C.TaskFld.isNull() || !C.TaskFldDesc.isNull() || C.Values.size() != size_t(SampleCount()))
        return false;
    for (const QString& V : C.Values)
        if (!V.isNull())
            return false;
    if (FVL_Count != 0 || FVL_TaskCount != 0 || FVL.size() != 1)
        return false;
    const TValueList& L = FVL[0];
    return !L.Loaded && L.TaskFld.isNull() && L.Values.size() == 1 && L.Values[0].isNull()
        && L.TaskCounts.size() == 1 && L.TaskCounts[0] == 0;
}

void TklTD::ResetCaches()
{
    // Caches that are empty already stay as they are: a list being read
    // resets every definition's caches at each one it appends.
    if (CachesEmpty())
        return;
    for (int List = 0; List < WSL_ListCount; ++List) {
        FWSL_WS[List].assign(1, QString());
        FWSL_Loaded[List] = false;
    }
    ResetFL();
    ResetVL();
}

void TklTD::ResetWSL(int List)
{
    if (CheckIndex(List, 0, WSL_ListCount - 1, QStringLiteral("TD.ResetWSL")))
        return;
    FWSL_WS[List].assign(1, QString());
    FWSL_Loaded[List] = false;
}

void TklTD::ResetFL()
{
    FFL_Count = 0;
    FFL_Loaded = false;
    FFL.clear();
    FFL.push_back(NewColumn());
}

void TklTD::ResetVL()
{
    FVL_Count = 0;
    FVL_TaskCount = 0;
    FVL.assign(1, TValueList());
}

// --- Worksheet lists ---------------------------------------------------------

int TklTD::getWSL_Count(int List) const
{
    if (CheckIndex(List, 0, WSL_ListCount - 1, QStringLiteral("TD.getWSL_Count")))
        return 0;
    return static_cast<int>(FWSL_WS[List].size()) - 1;
}

void TklTD::setWSL_Count(int List, int Count)
{
    if (CheckIndex(List, 0, WSL_ListCount - 1, QStringLiteral("TD.setWSL_Count")))
        return;
    // Elements above the old count come back empty.
    FWSL_WS[List].resize(std::max(Count, 0) + 1, QString());
}

QString TklTD::getWSL_WS(int List, int Index) const
{
    const QString Label = QStringLiteral("TD.getWSL_WS");
    if (CheckIndex(List, 0, WSL_ListCount - 1, Label))
        return QString();
    if (CheckIndex(Index, 0, static_cast<int>(FWSL_WS[List].size()) - 1, Label))
        return QString();
    return FWSL_WS[List][Index];
}

void TklTD::setWSL_WS(int List, int Index, const QString& Name)
{
    const QString Label = QStringLiteral("TD.setWSL_WS");
    if (CheckIndex(List, 0, WSL_ListCount - 1, Label))
        return;
    if (CheckIndex(Index, 0, static_cast<int>(FWSL_WS[List].size()) - 1, Label))
        return;
    AssignIfDifferent(FWSL_WS[List][Index], Name);
}

bool TklTD::getWSL_Loaded(int List) const
{
    if (CheckIndex(List, 0, WSL_ListCount - 1, QStringLiteral("TD.getWSL_Loaded")))
        return false;
    return FWSL_Loaded[List];
}

void TklTD::setWSL_Loaded(int List, bool Loaded)
{
    if (CheckIndex(List, 0, WSL_ListCount - 1, QStringLiteral("TD.setWSL_Loaded")))
        return;
    FWSL_Loaded[List] = Loaded;
}

// --- Column list -------------------------------------------------------------

void TklTD::setFL_Count(int Count)
{
    Count = std::max(Count, 0);
    FFL_Count = Count;
    FFL.resize(Count + 1, NewColumn());
    // Every sample list, old and new, follows the current preference.
    const int n = SampleCount();
    for (TColumn& c : FFL)
        c.Values.resize(n, QString());
}

QString TklTD::getFL_TaskFld(int Index) const
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("TD.getFL_TaskFld")))
        return QString();
    return Trim(FFL[Index].TaskFld);
}

void TklTD::setFL_TaskFld(int Index, const QString& Letters)
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("TD.setFL_TaskFld")))
        return;
    if (FFL[Index].TaskFld != Letters)
        FFL[Index].TaskFld = Trim(Letters);
}

QString TklTD::getFL_TaskFldDesc(int Index) const
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("TD.getFL_TaskFldDesc")))
        return QString();
    return FFL[Index].TaskFldDesc;
}

void TklTD::setFL_TaskFldDesc(int Index, const QString& Text)
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("TD.setFL_TaskFldDesc")))
        return;
    AssignIfDifferent(FFL[Index].TaskFldDesc, Text);
}

QString TklTD::getFL_TaskFldValue(int Index, int ValueIndex) const
{
    const QString Label = QStringLiteral("TD.getFL_TaskFldValue");
    if (CheckIndex(Index, 0, FFL_Count, Label))
        return QString();
    if (CheckIndex(ValueIndex, 0, static_cast<int>(FFL[Index].Values.size()) - 1, Label))
        return QString();
    return FFL[Index].Values[ValueIndex];
}

void TklTD::setFL_TaskFldValue(int Index, int ValueIndex, const QString& Value)
{
    const QString Label = QStringLiteral("TD.setFL_TaskFldValue");
    if (CheckIndex(Index, 0, FFL_Count, Label))
        return;
    if (CheckIndex(ValueIndex, 0, static_cast<int>(FFL[Index].Values.size()) - 1, Label))
        return;
    AssignIfDifferent(FFL[Index].Values[ValueIndex], Value);
}

void TklTD::setFL_Loaded(bool Loaded) { FFL_Loaded = Loaded; }

// --- Value lists -------------------------------------------------------------

void TklTD::setVL_Count(int Count)
{
    Count = std::max(Count, 0);
    FVL_Count = Count;
    FVL.resize(Count + 1, TValueList());
}

QString TklTD::getVL_TaskFld(int Index) const
{
    if (CheckIndex(Index, 0, FVL_Count, QStringLiteral("TD.getVL_TaskFld")))
        return QString();
    return Trim(FVL[Index].TaskFld);
}

void TklTD::setVL_TaskFld(int Index, const QString& Letters)
{
    if (CheckIndex(Index, 0, FVL_Count, QStringLiteral("TD.setVL_TaskFld")))
        return;
    if (FVL[Index].TaskFld != Letters)
        FVL[Index].TaskFld = Trim(Letters);
}

int TklTD::getVL_TaskFldValCount(int Index) const
{
    if (CheckIndex(Index, 0, FVL_Count, QStringLiteral("TD.getVL_TaskFldValCount")))
        return 0;
    return static_cast<int>(FVL[Index].Values.size()) - 1;
}

void TklTD::setVL_TaskFldValCount(int Index, int Count)
{
    if (CheckIndex(Index, 0, FVL_Count, QStringLiteral("TD.setVL_TaskFldValCount")))
        return;
    Count = std::max(Count, 0);
    FVL[Index].Values.resize(Count + 1, QString());
    FVL[Index].TaskCounts.resize(Count + 1, 0);
}

QString TklTD::getVL_TaskFldValue(int Index, int ValueIndex) const
{
    const QString Label = QStringLiteral("TD.getVL_TaskFldValue");
    if (CheckIndex(Index, 0, FVL_Count, Label))
        return QString();
    if (CheckIndex(ValueIndex, 0, static_cast<int>(FVL[Index].Values.size()) - 1, Label))
        return QString();
    return FVL[Index].Values[ValueIndex];
}

void TklTD::setVL_TaskFldValue(int Index, int ValueIndex, const QString& Value)
{
    const QString Label = QStringLiteral("TD.setVL_TaskFldValue");
    if (CheckIndex(Index, 0, FVL_Count, Label))
        return;
    if (CheckIndex(ValueIndex, 0, static_cast<int>(FVL[Index].Values.size()) - 1, Label))
        return;
    AssignIfDifferent(FVL[Index].Values[ValueIndex], Value);
}

int TklTD::getVL_TaskFldValTaskCount(int Index, int ValueIndex) const
{
    const QString Label = QStringLiteral("TD.getVL_TaskFldValTaskCount");
    if (CheckIndex(Index, 0, FVL_Count, Label))
        return 0;
    if (CheckIndex(ValueIndex, 0, static_cast<int>(FVL[Index].TaskCounts.size()) - 1, Label))
        return 0;
    return FVL[Index].TaskCounts[ValueIndex];
}

void TklTD::setVL_TaskFldValTaskCount(int Index, int ValueIndex, int Count)
{
    const QString Label = QStringLiteral("TD.setVL_TaskFldValTaskCount");
    if (CheckIndex(Index, 0, FVL_Count, Label))
        return;
    if (CheckIndex(ValueIndex, 0, static_cast<int>(FVL[Index].TaskCounts.size()) - 1, Label))
        return;
    AssignIfDifferent(FVL[Index].TaskCounts[ValueIndex], Count);
}

void TklTD::setVL_TaskCount(int Count) { FVL_TaskCount = Count; }

bool TklTD::getVL_Loaded(int Index) const
{
    if (CheckIndex(Index, 0, FVL_Count, QStringLiteral("TD.getVL_Loaded")))
        return false;
    return FVL[Index].Loaded;
}

void TklTD::setVL_Loaded(int Index, bool Loaded)
{
    if (CheckIndex(Index, 0, FVL_Count, QStringLiteral("TD.setVL_Loaded")))
        return;
    FVL[Index].Loaded = Loaded;
}

// ===========================================================================
// TklTDs
// ===========================================================================


TklTDs::TklTDs() { FItems.push_back(std::make_unique<TklTD>()); }

TklTDs::~TklTDs()
{
    while (!FItems.empty())
        FItems.pop_back();
}

void TklTDs::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
    FCount = 0;
    FItems.push_back(std::make_unique<TklTD>());
    FActiveTD = 0;
}

TklTD* TklTDs::getItems(int Index) const
{
    return CheckedItem(FItems, Index, FCount, QStringLiteral("TDs.getItems")).get();
}

void TklTDs::setActiveTD(int Index)
{
    if (CheckIndex(Index, 0, FCount, QStringLiteral("TDs.setActiveTD")))
        Index = 0;
    AssignIfDifferent(FActiveTD, Index);
}

void TklTDs::setPreviewDateLoaded(bool Loaded) { AssignIfDifferent(FPreviewDateLoaded, Loaded); }
void TklTDs::setPreviewDSFLoaded(bool Loaded) { AssignIfDifferent(FPreviewDSFLoaded, Loaded); }
void TklTDs::ResetPreviewDate() { FPreviewDateLoaded = false; }
void TklTDs::ResetPreviewDSF() { FPreviewDSFLoaded = false; }

void TklTDs::ResetAllCaches()
{
    for (const auto& TD : FItems)
        TD->ResetCaches();
    FPreviewDateLoaded = false;
    FPreviewDSFLoaded = false;
}

int TklTDs::Add()
{
    FItems.push_back(std::make_unique<TklTD>());
    FCount = static_cast<int>(FItems.size()) - 1;
    ResetAllCaches();
    return FCount;
}

void TklTDs::CopyTD(const TklTD& Src, TklTD& Dst)
{
    // The target ends with exactly the source's filter rows; then every stored
    // field goes through its setter.
    TklDSF& DstDSF = *Dst.DSF();
    DstDSF.Clear();
    while (DstDSF.Count() < Src.DSF()->Count())
        DstDSF.Add();
    ForEachTDField(Src, [&Src, &Dst](const TTDField& F, int Row) { F.Set(Dst, Row, F.Get(Src, Row)); });
}

void TklTDs::Delete(int Index)
{
    if (CheckIndex(Index, 1, FCount, QStringLiteral("TDs.Delete")))
        return;
    ResetAllCaches();
    for (int a = Index; a < FCount; ++a)
        CopyTD(*FItems[a + 1], *FItems[a]);
    FItems.pop_back();
    FCount = static_cast<int>(FItems.size()) - 1;
}

bool TklTDs::Swap(int Index1, int Index2)
{
    if (Index1 == Index2)
        return true;
    const QString Label = QStringLiteral("TDs.Swap");
    if (CheckIndex(Index1, 1, FCount, Label) || CheckIndex(Index2, 1, FCount, Label))
        return false;
    const int Temp = Add();
    ResetAllCaches();
    CopyTD(*FItems[Index1], *FItems[Temp]);
    CopyTD(*FItems[Index2], *FItems[Index1]);
    CopyTD(*FItems[Temp], *FItems[Index2]);
    Delete(Temp);
    return true;
}

void TklTDs::Copy(int Source, int Target)
{
    ResetAllCaches();
    // Unknown indices and a copy onto itself change nothing.
    if (OutOfRange(Source, 0, FCount) || OutOfRange(Target, 0, FCount) || Source == Target)
        return;
    CopyTD(*FItems[Source], *FItems[Target]);
}

void TklTDs::ValidateAll(bool Rebase, bool Announce)
{
    if (objDF)
        objDF->setModified(false);
    objDV->ClearDFVErr();

    // The label of each definition, made once.
    std::vector<QString> Labels(size_t(FCount) + 1);
    for (int i = 1; i <= FCount; ++i)
        Labels[size_t(i)] = Format(getUIT(1496), {i});

    for (int i = 1; i <= FCount; ++i) {
        TklTD& TD = *FItems[i];
        ReplaceUnreadableCharacters(i, TD);
        const QString& Label = Labels[size_t(i)];
        const QString Desc = TD.getDescription();
        if (objDV->CheckTDDescDefined(i, Label, Desc)) {
            objDV->AddDFVErr(i, getUIT(1497), objDV->ShortFixedMsg);
            TD.setDescription(Format(getUIT(1498), {i}));
            MarkDFModified();
        }
        if (objDV->CheckMaxLength(Label, Desc, MaxDescLength)) {
            objDV->AddDFVErr(i, getUIT(1497), objDV->ShortFixedMsg);
            TD.setDescription(LeftText(Desc, MaxDescLength));
            MarkDFModified();
        }
        TD.PD()->ValidatePD(i);
        TD.SCF()->ValidateSCF(i, Rebase);
        TD.SCO()->ValidateSCO(i);
        TD.DSM()->ValidateDSM(i);
        TD.DSF()->ValidateDSF(i);
    }

    // Duplicate descriptions: the later definition is renamed "[j] description".
    // Every pair is looked at, in order; the descriptions are read once and
    // read again where a rename changes one. The check runs for the pairs
    // that are equal, and for the last pair, so that its messages are those
    // of the last check as ever.
    std::vector<QString> Descs(size_t(FCount) + 1);
    for (int i = 1; i <= FCount; ++i)
        Descs[size_t(i)] = FItems[i]->getDescription();
    for (int i = 1; i < FCount; ++i) {
        const QString& Label_i = Labels[size_t(i)];
        const QString Desc_i = Descs[size_t(i)];
        for (int j = i + 1; j <= FCount; ++j) {
            const QString& Label_j = Labels[size_t(j)];
            const QString& Desc_j = Descs[size_t(j)];
            const bool Last = i == FCount - 1;
            if (!Last && !SameText(Desc_j, Desc_i))
                continue;
            if (objDV->CheckTDDescUnique(j, Label_j, Desc_j, Label_i, Desc_i)) {
                objDV->AddDFVErr(i, getUIT(1497), objDV->ShortFixedMsg);
                FItems[j]->setDescription(LeftText(Format(getUIT(1499), {j, Desc_j}), MaxDescLength));
                Descs[size_t(j)] = FItems[j]->getDescription();
                MarkDFModified();
            }
        }
    }

    if (Announce)
        AnnounceDFVErrList();
}

void TklTDs::AnnounceDFVErrList()
{
    if (OnDFVErrListFilled)
        OnDFVErrListFilled(objDV->DFVErrCount());
}
