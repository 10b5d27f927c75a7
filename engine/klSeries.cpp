#include "engine/klSeries.h"

#include "app/Utils_Text.h"
#include "engine/klRF.h"
#include "model/klDSM.h"

#include <QDateTime>

#include <cmath>

static_assert(IsDateFldRow(DSMRow::BLStart) && IsDateFldRow(DSMRow::BLLateFinish) && !IsDateFldRow(DSMRow::BLManHours) &&
              IsDateFldRow(DSMRow::Start) && IsDateFldRow(DSMRow::LateFinish) && !IsDateFldRow(DSMRow::ManHours));

const TklSeriesMember& SeriesMember(TklSeries Series)
{
    using namespace DSMRow;
    static const TklSeriesMember members[SeriesCount] = {
        {srBL, sfBL, BLStart, BLFinish, 1641, 485, 492, 2395, 2396, "UP007", 2316, 2319, "UP014", "UP020", 366},
        {srEarlyBL, sfBL, BLEarlyStart, BLEarlyFinish, 1642, 486, 493, 2397, 2398, "UP008", 2317, 2320, "UP015",
         "UP021", 367},
        {srLateBL, sfBL, BLLateStart, BLLateFinish, 1643, 487, 494, 2399, 2400, "UP009", 2318, 2321, "UP016",
         "UP022", 368},
        {srACT, sfACT, Start, Finish, 1644, 488, 495, 2401, 2402, "UP010", 2322, 2325, "UP017", "UP023", 369},
        {srTGT, sfTGT, Start, Finish, 1644, 489, 496, 2403, 2404, "UP011", 2322, 2325, "UP017", "UP023", 370},
        {srEarlyTGT, sfTGT, EarlyStart, EarlyFinish, 1645, 490, 497, 2405, 2406, "UP012", 2323, 2326, "UP018",
         "UP024", 371},
        {srLateTGT, sfTGT, LateStart, LateFinish, 1646, 491, 498, 2407, 2408, "UP013", 2324, 2327, "UP019",
         "UP025", 372},
    };
    return members[Series];
}

// ---------------------------------------------------------------------------
// Chart data matrix
// ---------------------------------------------------------------------------

void TklChartData::Create(int Days)
{
    m_days = Days;
    m_cells.assign(static_cast<size_t>(ChartColCount + 1) * static_cast<size_t>(Days + 1), 0.0);
}

void TklChartData::Free()
{
    m_cells = {};
    m_days = 0;
}

// ---------------------------------------------------------------------------
// Series state
// ---------------------------------------------------------------------------

void TklSeriesState::Size(int TaskCount)
{
    const size_t n = static_cast<size_t>(TaskCount) + 1;
    for (TklSeriesTasks& t : Tasks)
        t.Valid.assign(n, TklValidTask());
    Summary.fill(TklSeriesSummary());
    for (auto& d : TaskStartDate)
        d.assign(n, 0.0);
    for (auto& d : TaskFinishDate)
        d.assign(n, 0.0);
    TaskMH.assign(n, 0.0);
    TaskCost.assign(n, 0.0);
    TaskErrors.assign(n, QString());
    TaskWarnings.assign(n, QString());
    for (auto& texts : TaskStatusTexts)
        texts.assign(n, QString());
    for (auto& counts : StatusCounts)
        counts.fill(0);
    Stats.fill(TklSeriesStats());
}

void TklSeriesState::Free()
{
    for (TklSeriesTasks& t : Tasks)
        t.Valid = {};
    for (auto& d : TaskStartDate)
        d = {};
    for (auto& d : TaskFinishDate)
        d = {};
    TaskMH = {};
    TaskCost = {};
    TaskErrors = {};
    TaskWarnings = {};
    for (auto& texts : TaskStatusTexts)
        texts = {};
    DayDates = {};
    Chart.Free();
}

// ---------------------------------------------------------------------------
// Dates and lists
// ---------------------------------------------------------------------------

bool DateTextDay(const QString& Text, double& Day)
{
    qint64 day = 0;
    if (!DateTextToDay(Text, UserFormatSettings(), day))
        return false;
    Day = double(day);
    return true;
}

TklDateCell DateCellOfText(const QString& Text)
{
    TklDateCell cell;
    if (Text.isEmpty())
        return cell;
    cell.Kind = DateTextDay(Text, cell.Day) ? TklDateCell::dcDate : TklDateCell::dcNotDate;
    return cell;
}

namespace {

// Whether the user's settings write a date value as a text that DateTextDay
// reads back as the same day, and a whole number as a text it reads as that
// day number: the three date orders, a separator the reading splits on, and a
// decimal separator that is not a digit.
bool PlainDateSettings(const TFormatSettings& S)
{
    const QChar sep = S.DateSeparator;
    return (S.DateOrder == QLatin1String("DMY") || S.DateOrder == QLatin1String("MDY") ||
            S.DateOrder == QLatin1String("YMD")) &&
           (sep == QLatin1Char('/') || sep == QLatin1Char('-') || sep == QLatin1Char('.')) &&
           !S.DecimalSeparator.isDigit();
}

} // namespace

TklDateCell DateCellOf(const XLVariant& Value)
{
    switch (Value.type()) {
    case XLVarType::Empty:
    case XLVarType::Error:
        return {};
    case XLVarType::Text:
        return DateCellOfText(Value.text());
    case XLVarType::Date: {
        // Written as its date with four-digit year (and its time of day), it reads back as
        // the day it falls on.
        const double serial = Value.toNumber();
        if (std::isfinite(serial) && serial >= MinDay - 1 && serial <= MaxDay + 1 &&
            PlainDateSettings(UserFormatSettings())) {
            const double day = std::floor(serial);
            const int year = SerialToDate(day).year();
            if (year >= 1000 && year <= 9999)
                return {TklDateCell::dcDate, day};
        }
        break;
    }
    case XLVarType::Number: {
        // Written with no separator or exponent, a whole number of three
        // digits or more reads back as that day number.
        const double number = Value.toNumber();
        if (number >= 100 && number <= MaxDay && number == std::floor(number) && PlainDateSettings(UserFormatSettings()))
            return {TklDateCell::dcDate, number};
        break;
    }
    default:
        break;
    }
    return DateCellOfText(Value.toText());
}

QString DayText(double Day) { return FormatDateTimeText(QStringLiteral("dd-MMM-yyyy"), Day, UserFormatSettings()); }

QString AddListEntry(const QString& List, const QString& Entry)
{
    if (List.isEmpty())
        return Entry;
    const QString sep = QStringLiteral(", ");
    if (PosFrom(1, (sep + List + sep).toUpper(), (sep + Entry + sep).toUpper()) > 0)
        return List;
    return List + sep + Entry;
}
