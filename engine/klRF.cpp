/*
 * Builds the lists of typed field items that report layouts consist of and turns an item's value
 * into display text. At start-up InitReportFields replaces the five global lists and then runs
 * their fill routines; AddRFDefs leads from a table row to an item, checking the row with
 * LayoutCellParts before TklRFs::Add appends it. Later the value kind decides which value field
 * FormattedValue reads, with dates going through FormatDateTimeText. FreeReportLists releases
 * these lists together with the header lists.
 */
#include "engine/klRF.h"

#include "app/OBJ_Utils.h"
#include "app/klDay.h"
#include "app/klUIL.h"
#include "engine/RF_BLS_Consts.h"
#include "engine/RF_CD_Consts.h"
#include "engine/RF_PS_Consts.h"
#include "engine/RF_TGTS_Consts.h"
#include "engine/RF_TS_Consts.h"

#include <QDate>
#include <cmath>

namespace {
TDateTime today() { return TklDay::Today().Serial(); }
} // namespace

QString RFKindFormat(TRFValueKind Kind)
{
    switch (Kind) {
    case rfvkText:
        return QStringLiteral("%s");
    case rfvkInteger:
        return QStringLiteral("%d");
    case rfvkFloat:
        return QStringLiteral("%n");
    case rfvkDate:
        return QStringLiteral("dd-MMM-yyyy");
    }
    return QString();
}

TDateTime DateToSerial(const QDate& Date) { return TklDay::OfDate(Date).Serial(); }

QDate SerialToDate(TDateTime Value) { return TklDay::OfSerial(Value).Date(); }

QString FormatDateTimeText(const QString& Pattern, TDateTime Value, const TFormatSettings& Settings)
{
    const QDate date = SerialToDate(Value);
    // Time of day from the fraction, to the nearest millisecond.
    const long long msecs = llround((Value - std::floor(Value)) * 86400000.0);
    // The % 24 matters when rounding reaches a full day: 86400000 ms gives hour 24, shown as 0. A
    // fraction of 0.75 gives 64800000 ms, so hour 18, minute 1080 % 60 = 0 and second 0.
    const int hour = int(msecs / 3600000) % 24, minute = int(msecs / 60000) % 60, second = int(msecs / 1000) % 60;
    // Indexed with dayOfWeek() - 1, so Monday must stay first: QDate counts Monday as 1 and Sunday
    // as 7. These names are fixed English text; Settings supplies only the month names.
    static const char* const shortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const longDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"};
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // A list with fewer than twelve names falls back to the month number instead of being read
    // past its end.
    auto monthName = [&](const QStringList& names) {
        const int m = date.month();
        return m >= 1 && m <= names.size() ? names.at(m - 1) : QString::number(m);
    };

    QString out;
    const qsizetype n = Pattern.size();
    qsizetype i = 0;
    // Each pass consumes one quoted piece or one run of the same character, so "dd-MMM-yyyy"
    // splits into dd, -, MMM, - and yyyy; 5 March 2024 becomes 05-Mar-2024 with English month
    // names.
    while (i < n) {
        const QChar c = Pattern.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Only the same kind of quote closes the text, so an apostrophe can stand between
            // double quotes. With no closing quote the rest of the pattern is copied and i becomes
            // n + 1, which ends the loop.
            const qsizetype end = Pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += Pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Runs are matched without regard to case, so MMM and mmm mean the same. Minutes use the
        // letter n because m stands for the month.
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < n && Pattern.at(i + run).toLower() == lc)
            ++run;
        switch (lc.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += two(date.day());
            else if (run == 3)
                out += QString::fromLatin1(shortDays[date.dayOfWeek() - 1]);
            else
                out += QString::fromLatin1(longDays[date.dayOfWeek() - 1]);
            break;
        case 'm':
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += two(date.month());
            else if (run == 3)
                out += monthName(Settings.ShortMonthNames);
            else
                out += monthName(Settings.LongMonthNames);
            break;
        case 'y':
            if (run <= 2)
                out += two(date.year() % 100);
            else
                out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case 'h':
            out += run == 1 ? QString::number(hour) : two(hour);
            break;
        case 'n':
            out += run == 1 ? QString::number(minute) : two(minute);
            break;
        case 's':
            out += run == 1 ? QString::number(second) : two(second);
            break;
        default:
            out += Pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

// ---------------------------------------------------------------------------
// TklRF
// ---------------------------------------------------------------------------
TklRF::TklRF() : m_dateValue(today()) {}

void TklRF::setName(const QString& Value) { AssignIfDifferent(m_name, Value); }
void TklRF::setValueKind(TRFValueKind Value) { AssignIfDifferent(m_valueKind, Value); }
void TklRF::setValueState(TRFValueState Value) { AssignIfDifferent(m_valueState, Value); }
void TklRF::setFormat(const QString& Value) { AssignIfDifferent(m_format, Value); }
void TklRF::setDateValue(TDateTime Value) { AssignIfDifferent(m_dateValue, Value); }
void TklRF::setStrValue(const QString& Value) { AssignIfDifferent(m_strValue, Value); }
void TklRF::setIntValue(int Value) { AssignIfDifferent(m_intValue, Value); }
void TklRF::setFloatValue(double Value) { AssignIfDifferent(m_floatValue, Value); }

void TklRF::Reset()
{
    m_name.clear();
    m_valueKind = rfvkText;
    m_format.clear();
    ResetCell();
    ClearValue();
}

void TklRF::ClearValue()
{
    m_valueState = rfvsValue;
    // The day is read afresh on each clear, so a program left running past midnight does not go
    // back to the day the item was made.
    m_dateValue = today();
    m_strValue.clear();
    m_intValue = 0;
    m_floatValue = 0.0;
}

QString TklRF::FormattedValue() const { return FormattedValue(SystemFormatSettings()); }

QString TklRF::FormattedValue(const TFormatSettings& Settings) const
{
    // Only the kind is consulted: a text stored in an integer item stays unseen here, and a caller
    // that wants "N/A" or "No Data" shown has to test ValueState itself.
    switch (m_valueKind) {
    case rfvkText:
        // The leading :: is needed because the member Format() hides the global function of that
        // name.
        return ::Format(m_format, {m_strValue}, Settings);
    case rfvkInteger:
        return ::Format(m_format, {m_intValue}, Settings);
    case rfvkFloat:
        return ::Format(m_format, {m_floatValue}, Settings);
    case rfvkDate:
        return FormatDateTimeText(m_format, m_dateValue, Settings);
    }
    return QString();
}

// ---------------------------------------------------------------------------
// TklRFs
// ---------------------------------------------------------------------------
TklRFs::TklRFs() : TklRItems(QStringLiteral("RFs.getItems")) {}

void TklRFs::ClearValues()
{
    // Starts at 1 to leave the placeholder item 0 alone; the layout stays, so the list can take
    // new values.
    for (int i = 1; i <= m_count; ++i)
        m_items[size_t(i)]->ClearValue();
}

int TklRFs::Add(const QString& Name, TRFValueKind ValueKind, const QString& Format, const QString& Cell, int Col,
                int Row, THorAlign HorAlign, bool FontBold, TColor FontColor, TColor CellColor,
                TColor GridLineTopColor, TColor GridLineLeftColor, TColor GridLineBottomColor,
                TColor GridLineRightColor, bool EllipsifyText, bool EllipsifyPath, bool Merge, int MergeToCol,
                int MergeToRow)
{
    auto item = std::make_unique<TklRF>();
    item->setName(Name);
    item->setValueKind(ValueKind);
    item->setFormat(Format);
    item->SetCellFormat(Cell, Col, Row, HorAlign, FontBold, FontColor, CellColor, GridLineTopColor, GridLineLeftColor,
                        GridLineBottomColor, GridLineRightColor, EllipsifyText, EllipsifyPath, Merge, MergeToCol,
                        MergeToRow);
    return Append(std::move(item));
}

// ---------------------------------------------------------------------------
// Layout tables
// ---------------------------------------------------------------------------
void AddRFDefs(TklRFs& List, std::span<const TklRFDef> Defs)
{
    for (const TklRFDef& d : Defs) {
        const TLayoutCellParts p = LayoutCellParts("field item", d.Index, d.Cell, d.Lines, d.MergeTo);
        const int index = List.Add(getUIT(d.NameId), d.Kind, RFKindFormat(d.Kind), QLatin1String(d.Cell), p.Col, p.Row,
                                   d.HorAlign, d.FontBold, d.FontColor, d.CellColor, p.Lines[0], p.Lines[1],
                                   p.Lines[2], p.Lines[3], d.Ellipsis == elText, d.Ellipsis == elPath, p.Merge,
                                   p.MergeToCol, p.MergeToRow);
        // Items are addressed by fixed index, so a gap or a swapped row must stop the fill: on an
        // empty list, a third row numbered 4 gets index 3 and raises.
        if (index != d.Index)
            throw Exception(QStringLiteral("Report layout field item %1 was added as item %2.").arg(d.Index).arg(index));
    }
}

// ---------------------------------------------------------------------------
// Start-up step and shutdown
// ---------------------------------------------------------------------------
bool InitReportFields(QString& Details)
{
    return RunLayoutStep(14, Details, [] {
        // All five lists are made before the first fill, so when a fill raises, the lists after it
        // are empty ones and not null pointers.
        RenewLayoutLists({&objRFs_PS, &objRFs_TS, &objRFs_BLS, &objRFs_TGTS, &objRFs_CD});
        InitPSRFs();
        InitTSRFs();
        InitBLSRFs();
        InitTGTSRFs();
        InitCDRFs();
    });
}

void FreeReportLists()
{
    // Two calls, because the template deduces a single list type and header and field lists
    // differ. Item pointers obtained from getItems are invalid after this.
    FreeLayoutLists({&objRHs_CD, &objRHs_TGTS, &objRHs_BLS, &objRHs_TS, &objRHs_PS});
    FreeLayoutLists({&objRFs_CD, &objRFs_TGTS, &objRFs_BLS, &objRFs_TS, &objRFs_PS});
}
