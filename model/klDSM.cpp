/*
 * Keeps the rows that bind task fields to worksheet columns, each with a name, a grid caption,
 * column letters from the base class and a required flag. Names and captions come from a constant
 * table of text ids, which the constructor and Reset load through InitRows. SetRequired derives
 * the flags from the options, and Visible reads them, so a change of options shows up only after
 * SetRequired has run again. The row checks build their labels from the row's name, so the names
 * must be loaded before a check runs.
 */
#include "model/klDSM.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDV.h"

#include <array>

namespace {
// Name and caption lines of rows 1..19 (text ids; 0 = no second line).
struct TRowTexts {
    int Name;
    int Caption1;
    int Caption2;
};
// The position in the table is the row number, so the order must follow DSMRow; entry 0 is a
// filler for the placeholder row. For example, RowTexts[11] is the Start Date entry and
// DSMRow::Start is 11.
const TRowTexts RowTexts[TklDSM::RowCount + 1] = {
    {0, 0, 0},
    {1547, 1548, 1549}, // Task ID
    {1550, 1551, 0},    // Task Name
    {1552, 1553, 1554}, // Baseline Start Date
    {1555, 1556, 1557}, // Baseline Finish Date
    {1558, 1559, 1560}, // Baseline Early Start Date
    {1561, 1562, 1563}, // Baseline Early Finish Date
    {1564, 1565, 1566}, // Baseline Late Start Date
    {1567, 1568, 1569}, // Baseline Late Finish Date
    {1570, 1571, 1572}, // Baseline Man Hours
    {1573, 1574, 1575}, // Baseline Cost
    {1576, 1577, 1578}, // Start Date
    {1579, 1580, 1581}, // Finish Date
    {1582, 1583, 1584}, // Early Start Date
    {1585, 1586, 1587}, // Early Finish Date
    {1588, 1589, 1590}, // Late Start Date
    {1591, 1592, 1593}, // Late Finish Date
    {1594, 1595, 1596}, // Man Hours
    {1597, 1598, 0},    // Cost
    {1599, 1600, 1601}, // % Complete
};
} // namespace

// ---------------------------------------------------------------------------
// TklDSMx
// ---------------------------------------------------------------------------

void TklDSMx::Clear()
{
    // The name and caption go too, so a cleared row has no label until InitRows runs again.
    FName.clear();
    FCaption.clear();
    ClearTaskFld();
    FTaskFldRequired = false;
}

void TklDSMx::setName(const QString& Text)
{
    if (Text != FName)
        FName = Text;
}

void TklDSMx::setCaption(const QString& Text)
{
    if (Text != FCaption)
        FCaption = Text;
}

void TklDSMx::setTaskFldRequired(bool Flag)
{
    if (Flag != FTaskFldRequired)
        FTaskFldRequired = Flag;
}

bool TklDSMx::IsTaskFldValid(TklDV& DV, const QString& FileLabel, const QString& FilePath) const
{
    // CheckReqTaskFld answers true on failure, hence the negation. The call also replaces the
    // message set in DV, which describes the failure when this answers false.
    return !DV.CheckReqTaskFld(FileLabel, FilePath, Format(getUIT(1545), {FName}), getTaskFld());
}

void TklDSMx::ValidateDSMx(int TDIndex)
{
    // The two labels are passed as callables, so their texts are fetched and formatted only when
    // ValidateTaskFld calls them.
    ValidateTaskFld(
        TDIndex, [this] { return Format(getUIT(1545), {FName}); }, [this] { return Format(getUIT(1546), {FName}); });
}

// ---------------------------------------------------------------------------
// TklDSM
// ---------------------------------------------------------------------------

TklDSM::TklDSM()
{
    // Must be set before the loop and InitRows, which both run up to FCount. The loop makes 20
    // items, so row numbers index the vector directly.
    FCount = RowCount;
    FItems.reserve(FCount + 1);
    for (int i = 0; i <= FCount; ++i)
        FItems.push_back(std::make_unique<TklDSMx>());
    InitRows();
}

TklDSM::~TklDSM()
{
    // Destroys the rows from the last to the first, an order the vector's own destructor does not
    // promise.
    while (!FItems.empty())
        FItems.pop_back();
}

void TklDSM::InitRows()
{
    // Each row's caption as joined from its catalogue lines, kept while the
    // lines stay the same: every definition made or read joins them anew.
    struct TCaption {
        QString Line1, Line2, Caption;
        // Tells an entry that was never joined from one whose lines are null; without it, null
        // lines would match a fresh entry and its caption would never be built.
        bool Made = false;
    };
    // Shared by all maps in the program. The lines are fetched on each call and compared, so a
    // changed catalogue text is picked up the next time.
    static std::array<TCaption, RowCount + 1> Captions;
    // QString's == treats a null and an empty string as equal, so the null state is compared
    // separately.
    const auto Same = [](const QString& A, const QString& B) { return A.isNull() == B.isNull() && A == B; };
    for (int i = 1; i <= FCount && i <= RowCount; ++i) {
        const TRowTexts& t = RowTexts[i];
        const QString Line1 = getUIT(t.Caption1);
        const QString Line2 = t.Caption2 != 0 ? getUIT(t.Caption2) : QString();
        TCaption& C = Captions[size_t(i)];
        if (!C.Made || !Same(C.Line1, Line1) || !Same(C.Line2, Line2)) {
            // The text id decides, not the text: an empty second line still adds CR LF, while id
            // 0, as for Task Name, leaves a single line.
            C.Caption = t.Caption2 != 0 ? Line1 + QStringLiteral("\r\n") + Line2 : Line1;
            C.Line1 = Line1;
            C.Line2 = Line2;
            C.Made = true;
        }
        FItems[i]->setName(getUIT(t.Name));
        FItems[i]->setCaption(C.Caption);
    }
}

void TklDSM::Reset()
{
    // InitRows has to follow, because Clear wipes the names. The required flags stay false until
    // the next SetRequired.
    for (int i = 1; i <= FCount; ++i)
        FItems[i]->Clear();
    InitRows();
}

TklDSMx* TklDSM::getItems(int Index) const
{
    return CheckedItem(FItems, Index, FCount, QStringLiteral("DSM.getItems")).get();
}

void TklDSM::SetRequired(bool GenerateBL, bool GenerateEarlyBL, bool GenerateLateBL, bool GenerateACT,
                         bool GenerateTGT, bool GenerateEarlyTGT, bool GenerateLateTGT, bool GraphMH,
                         bool GraphCost)
{
    // The code below only switches flags on, so flags left from earlier options must be dropped
    // first.
    for (int i = 1; i <= FCount; ++i)
        FItems[i]->setTaskFldRequired(false);
    auto require = [this](std::initializer_list<int> Rows) {
        for (int r : Rows)
            FItems[r]->setTaskFldRequired(true);
    };
    using namespace DSMRow;
    // The early, late and quantity options count only inside their group: with GenerateBL false,
    // GenerateEarlyBL true marks nothing.
    if (GenerateBL) {
        require({BLStart, BLFinish});
        if (GenerateEarlyBL)
            require({BLEarlyStart, BLEarlyFinish});
        if (GenerateLateBL)
            require({BLLateStart, BLLateFinish});
        if (GraphMH)
            require({BLManHours});
        if (GraphCost)
            require({BLCost});
    }
    // Actual and target share rows 11, 12, 17 and 18, and setting a flag twice does no harm.
    // GenerateACT, GenerateTGT and GraphMH together give rows 11, 12, 17 and 19.
    if (GenerateACT) {
        require({Start, Finish});
        if (GraphMH)
            require({ManHours});
        if (GraphCost)
            require({Cost});
        require({PctComplete});
    }
    if (GenerateTGT) {
        require({Start, Finish});
        if (GenerateEarlyTGT)
            require({EarlyStart, EarlyFinish});
        if (GenerateLateTGT)
            require({LateStart, LateFinish});
        if (GraphMH)
            require({ManHours});
        if (GraphCost)
            require({Cost});
    }
}

// The call is told from the shorter overload by its eleven arguments instead of nine; GraphCost is
// the tenth here, after the man hours quantity kind.
void TklDSM::SetRequired(bool GenerateBL, bool GenerateEarlyBL, bool GenerateLateBL, bool GenerateACT,
                         bool GenerateTGT, bool GenerateEarlyTGT, bool GenerateLateTGT, bool GraphMH,
                         bool /*MHQtyExpended*/, bool GraphCost, bool /*CostQtyExpended*/)
{
    SetRequired(GenerateBL, GenerateEarlyBL, GenerateLateBL, GenerateACT, GenerateTGT, GenerateEarlyTGT,
                GenerateLateTGT, GraphMH, GraphCost);
}

bool TklDSM::Visible(int Index) const
{
    // Has to come before FItems[Index] is read. Row 0 passes and answers with its own flag, which
    // SetRequired never sets.
    if (CheckIndex(Index, 0, FCount, QStringLiteral("DSM.Visible")))
        return false;
    return Index == DSMRow::TaskID || Index == DSMRow::TaskName || FItems[Index]->TaskFldRequired();
}

void TklDSM::ValidateDSM(int TDIndex)
{
    for (int i = 1; i <= FCount; ++i)
        FItems[i]->ValidateDSMx(TDIndex);
}
