#include "model/klTDField.h"

#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

QString Txt(const TFieldValue& V) { return std::get<QString>(V); }
int Int(const TFieldValue& V) { return std::get<int>(V); }
bool Flag(const TFieldValue& V) { return std::get<bool>(V); }
double Real(const TFieldValue& V) { return std::get<double>(V); }

// Defaults shared by several fields.
TFieldValue NoText(const TklTD*) { return QString(); }
TFieldValue Off(const TklTD*) { return false; }
TFieldValue On(const TklTD*) { return true; }
TFieldValue Zero(const TklTD*) { return 0; }
TFieldValue One(const TklTD*) { return 1; }
TFieldValue Eight(const TklTD*) { return 8.0; }
// Today as a whole day.
TFieldValue Today(const TklTD*) { return std::trunc(TklSCO::Today()); }
// The default template and output paths the definition computed when it was made.
TFieldValue DefaultTF(const TklTD* TD) { return TD->SCF()->DefaultTF(); }
TFieldValue DefaultOF(const TklTD* TD) { return TD->SCF()->DefaultOF(); }
TFieldValue TaskWSDefault(const TklTD*) { return QStringLiteral("Task_Table1"); }
TFieldValue ProjectSummaryDefault(const TklTD*) { return QStringLiteral("Project Summary"); }
TFieldValue TaskSummaryDefault(const TklTD*) { return QStringLiteral("Task Summary"); }
TFieldValue BaselineSummaryDefault(const TklTD*) { return QStringLiteral("Baseline Summary"); }
TFieldValue TargetSummaryDefault(const TklTD*) { return QStringLiteral("Target Summary"); }
TFieldValue ChartDataDefault(const TklTD*) { return QStringLiteral("Chart Data"); }

// An S curve option, read and stored through the options alone: the same
// accessors serve a definition and options made on their own.
template <class TGet, class TSet>
TTDField SCOField(const char* Key, TFieldForm Form, bool InOlder, TFieldValue (*Default)(const TklTD*), TGet, TSet)
{
    return {TTDPart::SCO, Key, Form, InOlder, 0, {Default},
            [](const TklTD& TD, int) { return TFieldValue(TGet{}(*TD.SCO())); },
            [](TklTD& TD, int, const TFieldValue& V) { TSet{}(*TD.SCO(), V); }, +TSet{}};
}

} // namespace

const std::vector<TTDField>& TDFields()
{
    // Part by part in the order the data file holds them; within a part, in
    // the order of its keys in the file.
    static const std::vector<TTDField> Fields{
    {TTDPart::TD, "Description", TFieldForm::Text, true, 1497, {NoText},
     [](const TklTD& TD, int) -> TFieldValue { return TD.getDescription(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.setDescription(Txt(V)); }},
    {TTDPart::PD, "ProjectTitle", TFieldForm::Text, true, 1501, {NoText},
     [](const TklTD& TD, int) -> TFieldValue { return TD.PD()->getProjectTitle(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.PD()->setProjectTitle(Txt(V)); }},
    {TTDPart::PD, "ProjectNumber", TFieldForm::Text, true, 1502, {NoText},
     [](const TklTD& TD, int) -> TFieldValue { return TD.PD()->getProjectNumber(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.PD()->setProjectNumber(Txt(V)); }},
    {TTDPart::PD, "ProjectClient", TFieldForm::Text, true, 1503, {NoText},
     [](const TklTD& TD, int) -> TFieldValue { return TD.PD()->getProjectClient(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.PD()->setProjectClient(Txt(V)); }},
    {TTDPart::SCF, "DSF_DrivePathFilenameExtnXL", TFieldForm::Text, true, 1504, {NoText},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->getDSF_DrivePathFilenameExtn(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setDSF_DrivePathFilenameExtn(Txt(V)); }},
    {TTDPart::SCF, "DSF_OpenPasswordXL", TFieldForm::Text, true, 1506, {NoText},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->getDSF_OpenPassword(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setDSF_OpenPassword(Txt(V)); }},
    {TTDPart::SCF, "DSF_TaskWS", TFieldForm::Text, true, 1507, {TaskWSDefault},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->DSF_TaskWS(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setDSF_TaskWS(Txt(V)); }},
    {TTDPart::SCF, "DSF_THR", TFieldForm::Integer, true, 0, {One},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->DSF_THR(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setDSF_THR(Int(V)); }},
    {TTDPart::SCF, "TF_DrivePathFilenameExtnXL", TFieldForm::Text, false, 1509, {DefaultTF},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->getTF_DrivePathFilenameExtn(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setTF_DrivePathFilenameExtn(Txt(V)); }},
    {TTDPart::SCF, "TF_OpenPasswordXL", TFieldForm::Text, false, 1511, {NoText},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->getTF_OpenPassword(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setTF_OpenPassword(Txt(V)); }},
    {TTDPart::SCF, "TF_ProjectSummaryWS", TFieldForm::Text, true, 1512, {ProjectSummaryDefault},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->TF_ProjectSummaryWS(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setTF_ProjectSummaryWS(Txt(V)); }},
    {TTDPart::SCF, "TF_TaskSummaryWS", TFieldForm::Text, false, 1513, {TaskSummaryDefault},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->TF_TaskSummaryWS(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setTF_TaskSummaryWS(Txt(V)); }},
    {TTDPart::SCF, "TF_BaselineSummaryWS", TFieldForm::Text, true, 1514, {BaselineSummaryDefault},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->TF_BaselineSummaryWS(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setTF_BaselineSummaryWS(Txt(V)); }},
    {TTDPart::SCF, "TF_TargetSummaryWS", TFieldForm::Text, true, 1515, {TargetSummaryDefault},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->TF_TargetSummaryWS(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setTF_TargetSummaryWS(Txt(V)); }},
    {TTDPart::SCF, "TF_ChartDataWS", TFieldForm::Text, true, 1516, {ChartDataDefault},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->TF_ChartDataWS(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setTF_ChartDataWS(Txt(V)); }},
    {TTDPart::SCF, "OF_DrivePathFilenameExtnXL", TFieldForm::Text, true, 1517, {DefaultOF},
     [](const TklTD& TD, int) -> TFieldValue { return TD.SCF()->getOF_DrivePathFilenameExtn(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.SCF()->setOF_DrivePathFilenameExtn(Txt(V)); }},
    SCOField("GenerateBL", TFieldForm::Bool, true, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateBL(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateBL(Flag(V)); }),
    SCOField("GenerateEarlyBL", TFieldForm::Bool, false, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateEarlyBL(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateEarlyBL(Flag(V)); }),
    SCOField("GenerateLateBL", TFieldForm::Bool, false, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateLateBL(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateLateBL(Flag(V)); }),
    SCOField("GenerateACT", TFieldForm::Bool, true, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateACT(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateACT(Flag(V)); }),
    SCOField("GenerateTGT", TFieldForm::Bool, true, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateTGT(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateTGT(Flag(V)); }),
    SCOField("GenerateEarlyTGT", TFieldForm::Bool, false, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateEarlyTGT(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateEarlyTGT(Flag(V)); }),
    SCOField("GenerateLateTGT", TFieldForm::Bool, false, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateLateTGT(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateLateTGT(Flag(V)); }),
    SCOField("GeneratePSC", TFieldForm::Bool, false, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GeneratePSC(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGeneratePSC(Flag(V)); }),
    SCOField("GeneratePHG", TFieldForm::Bool, false, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GeneratePHG(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGeneratePHG(Flag(V)); }),
    SCOField("GenerateTPD", TFieldForm::Bool, false, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GenerateTPD(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGenerateTPD(Flag(V)); }),
    SCOField("CutOffDate", TFieldForm::Day, true, Today,
             [](const TklSCO& O) -> TFieldValue { return O.CutOffDate(); },
             [](TklSCO& O, const TFieldValue& V) { O.setCutOffDate(Real(V)); }),
    SCOField("GraphMH", TFieldForm::Bool, true, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GraphMH(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGraphMH(Flag(V)); }),
    SCOField("MHQty", TFieldForm::Qty, true, Zero,
             [](const TklSCO& O) -> TFieldValue { return int(O.MHQty()); },
             [](TklSCO& O, const TFieldValue& V) { O.setMHQty(Int(V)); }),
    SCOField("MHPPPD", TFieldForm::Float, false, Eight,
             [](const TklSCO& O) -> TFieldValue { return O.MHPPPD(); },
             [](TklSCO& O, const TFieldValue& V) { O.setMHPPPD(Real(V)); }),
    SCOField("GraphCost", TFieldForm::Bool, true, Off,
             [](const TklSCO& O) -> TFieldValue { return O.GraphCost(); },
             [](TklSCO& O, const TFieldValue& V) { O.setGraphCost(Flag(V)); }),
    SCOField("CostQty", TFieldForm::Qty, true, Zero,
             [](const TklSCO& O) -> TFieldValue { return int(O.CostQty()); },
             [](TklSCO& O, const TFieldValue& V) { O.setCostQty(Int(V)); }),
    {TTDPart::MapRow, "TaskFldXL", TFieldForm::Text, true, 1545, {NoText},
     [](const TklTD& TD, int Row) -> TFieldValue { return TD.DSM()->getItems(Row)->getTaskFld(); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSM()->getItems(Row)->setTaskFld(Txt(V)); }},
    {TTDPart::MapRow, "TaskFldDescXL", TFieldForm::Text, true, 1546, {NoText},
     [](const TklTD& TD, int Row) -> TFieldValue { return TD.DSM()->getItems(Row)->getTaskFldDesc(); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSM()->getItems(Row)->setTaskFldDesc(Txt(V)); }},
    {TTDPart::MapRow, "TaskFldRequired", TFieldForm::Bool, true, 0, {Off},
     [](const TklTD& TD, int Row) -> TFieldValue { return TD.DSM()->getItems(Row)->TaskFldRequired(); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSM()->getItems(Row)->setTaskFldRequired(Flag(V)); }},
    {TTDPart::DSF, "Enabled", TFieldForm::Bool, true, 0, {Off},
     [](const TklTD& TD, int) -> TFieldValue { return TD.DSF()->Enabled(); },
     [](TklTD& TD, int, const TFieldValue& V) { TD.DSF()->setEnabled(Flag(V)); }},
    {TTDPart::FilterRow, "AndFlag", TFieldForm::Bool, true, 0, {On},
     [](const TklTD& TD, int Row) -> TFieldValue { return TD.DSF()->getItems(Row)->AndFlag(); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSF()->getItems(Row)->setAndFlag(Flag(V)); }},
    {TTDPart::FilterRow, "TaskFldXL", TFieldForm::Text, true, 1607, {NoText},
     [](const TklTD& TD, int Row) -> TFieldValue { return TD.DSF()->getItems(Row)->getTaskFld(); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSF()->getItems(Row)->setTaskFld(Txt(V)); }},
    {TTDPart::FilterRow, "TaskFldDescXL", TFieldForm::Text, true, 1608, {NoText},
     [](const TklTD& TD, int Row) -> TFieldValue { return TD.DSF()->getItems(Row)->getTaskFldDesc(); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSF()->getItems(Row)->setTaskFldDesc(Txt(V)); }},
    {TTDPart::FilterRow, "FilterOperator", TFieldForm::Operator, true, 0, {Zero},
     [](const TklTD& TD, int Row) -> TFieldValue { return int(TD.DSF()->getItems(Row)->FilterOperator()); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSF()->getItems(Row)->setFilterOperator(Int(V)); }},
    {TTDPart::FilterRow, "TaskFldValueXL", TFieldForm::Text, true, 1610, {NoText},
     [](const TklTD& TD, int Row) -> TFieldValue { return TD.DSF()->getItems(Row)->TaskFldValue(); },
     [](TklTD& TD, int Row, const TFieldValue& V) { TD.DSF()->getItems(Row)->setTaskFldValue(Txt(V)); }},
    };
    return Fields;
}

void SetSCODefaults(TklSCO& SCO)
{
    for (const TTDField* F : TDPartFields(TTDPart::SCO))
        F->SetOption(SCO, F->Default());
}

QString TDPartSection(const QString& Root, TTDPart Part, int Row)
{
    QLatin1StringView Tail;
    bool WithRow = false;
    switch (Part) {
    case TTDPart::TD: return Root;
    case TTDPart::PD: Tail = QLatin1StringView("\\PD"); break;
    case TTDPart::SCF: Tail = QLatin1StringView("\\SCF"); break;
    case TTDPart::SCO: Tail = QLatin1StringView("\\SCO"); break;
    case TTDPart::DSF: Tail = QLatin1StringView("\\DSF"); break;
    case TTDPart::MapRow:
        Tail = QLatin1StringView("\\DSM\\DSMx_");
        WithRow = true;
        break;
    case TTDPart::FilterRow:
        Tail = QLatin1StringView("\\DSF\\DSFx_");
        WithRow = true;
        break;
    }
    // Made in one piece: every read and write of a part names its section.
    char Digits[16];
    const char* const DigitsEnd = WithRow ? std::to_chars(Digits, Digits + sizeof Digits, Row).ptr : Digits;
    QString S(Root.size() + Tail.size() + (DigitsEnd - Digits), Qt::Uninitialized);
    QChar* Out = std::copy(Root.cbegin(), Root.cend(), S.data());
    for (const char c : Tail)
        *Out++ = QLatin1Char(c);
    for (const char* c = Digits; c < DigitsEnd; ++c)
        *Out++ = QLatin1Char(*c);
    return S;
}

QString TDFieldLabel(const TklTD& TD, const TTDField& Field, int Row)
{
    if (Field.Label == 0)
        return QString();
    switch (Field.Part) {
    case TTDPart::MapRow: return Format(getUIT(Field.Label), {TD.DSM()->getItems(Row)->Name()});
    case TTDPart::FilterRow: return Format(getUIT(Field.Label), {Row});
    default: return getUIT(Field.Label);
    }
}

const std::vector<const TTDField*>& TDPartFields(TTDPart Part)
{
    constexpr size_t PartCount = size_t(TTDPart::FilterRow) + 1;
    static const std::array<std::vector<const TTDField*>, PartCount> Parts = [] {
        std::array<std::vector<const TTDField*>, PartCount> P;
        for (const TTDField& F : TDFields())
            P[size_t(F.Part)].push_back(&F);
        return P;
    }();
    return Parts[size_t(Part)];
}

void ForEachTDField(const TklTD& TD, TTDPart Part, const std::function<void(const TTDField&, int Row)>& Visit)
{
    const int Rows = Part == TTDPart::MapRow ? TD.DSM()->Count() : Part == TTDPart::FilterRow ? TD.DSF()->Count() : 1;
    const bool RowPart = Part == TTDPart::MapRow || Part == TTDPart::FilterRow;
    for (int Row = RowPart ? 1 : 0; Row <= (RowPart ? Rows : 0); ++Row)
        for (const TTDField* F : TDPartFields(Part))
            Visit(*F, Row);
}

void ForEachTDField(const TklTD& TD, const std::function<void(const TTDField&, int Row)>& Visit)
{
    for (const TTDPart Part : {TTDPart::TD, TTDPart::PD, TTDPart::SCF, TTDPart::SCO, TTDPart::MapRow, TTDPart::DSF,
                               TTDPart::FilterRow})
        ForEachTDField(TD, Part, Visit);
}
