// The date fields read once per cell: a value read from the workbook goes
// straight to its day, a date text is read in one pass without the local
// time. Both must give exactly what writing the value as its text and reading
// that text back as a local date and time gave, on random workbooks.
#include "tests/engine/test_Series_Support.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <bit>
#include <cmath>
#include <ctime>

using namespace klengtest;

namespace {

// The reading as it was: the cell's ordinary text (empty for an error),
// then IsDateText and the local date and time of TryTextToDateTime.
TklDateCell ThroughText(const XLVariant& Value)
{
    const QString text = Value.isError() ? QString() : Value.toText();
    TklDateCell cell;
    if (text.isEmpty())
        return cell;
    QDateTime dt;
    if (!IsDateText(text) || !TryTextToDateTime(text, UserFormatSettings(), dt)) {
        cell.Kind = TklDateCell::dcNotDate;
        return cell;
    }
    cell.Kind = TklDateCell::dcDate;
    cell.Day = DateToSerial(dt.date());
    return cell;
}

// The local time of the process set to Zone for the guard's life.
class ScopedZone {
public:
    explicit ScopedZone(const char* Zone) : m_env("TZ", QString::fromLatin1(Zone)) { tzset(); }
    ~ScopedZone() { tzset(); }

private:
    kltest::ScopedEnv m_env;
};

// Cell values as task workbooks hold them in date fields: dates with and
// without a time of day (far past and future, around midnight), whole and
// fractional numbers, texts in many date shapes and not, blanks, errors and
// booleans.
class RandomCells {
public:
    explicit RandomCells(quint32 Seed) : m_rng(Seed) {}

    XLVariant Next()
    {
        switch (m_rng.bounded(10)) {
        case 0: case 1: case 2: return XLVariant::Date(Serial());
        case 3: return Number();
        case 4: case 5: case 6: case 7: return XLVariant(DateText());
        case 8: return XLVariant(OtherText());
        default: {
            const int k = int(m_rng.bounded(4));
            return k == 0 ? XLVariant() : k == 1 ? XLVariant::Error(2042) : XLVariant(k == 2) ;
        }
        }
    }

private:
    double Serial()
    {
        static const double edges[] = {-700000, -657435, -657434.5, -328717, -328716, -1.5, -0.25, 0, 0.5, 1,
                                       2958465, 2958465.75, 2958466, 3000000, 45000.99999999, 45000.999999999999};
        if (m_rng.bounded(8) == 0)
            return edges[m_rng.bounded(int(std::size(edges)))];
        double day = double(m_rng.bounded(200000)) - 20000;
        switch (m_rng.bounded(4)) {
        case 0: return day;
        case 1: return day + m_rng.generateDouble();
        case 2: return day + double(m_rng.bounded(86400)) / 86400;
        default: return day + 1 - 1e-9 * m_rng.bounded(1, 100);
        }
    }

    XLVariant Number()
    {
        static const double odd[] = {0, 12, 99, 100, 101, -100, 2958465, 2958466, 1e15, 1e20, -657434, 0.5, 3.25};
        if (m_rng.bounded(4) == 0)
            return XLVariant(odd[m_rng.bounded(int(std::size(odd)))]);
        const double n = double(m_rng.bounded(3100000)) - 50000;
        return XLVariant(m_rng.bounded(2) ? n : n + m_rng.generateDouble());
    }

    QString DateText()
    {
        static const char* const formats[] = {
            "d/M/yyyy", "dd/MM/yyyy", "M/d/yyyy", "yyyy-MM-dd", "dd-MM-yy", "d.M.yyyy", "dd-MMM-yyyy", "d MMM yy",
            "MMM d, yyyy", "d MMMM yyyy", "MMMM d", "d-MMM", "d/M", "yyyy/M/d", "dd.MM.yy", "ddd dd MMM yyyy",
        };
        static const char* const times[] = {"", "", "", " hh:mm", " h:mm:ss", " h:mm AP", " h:mmap", " hh:mm:ss"};
        const QDate date = QDate(1899, 12, 30).addDays(qint64(m_rng.bounded(-300000, 3000000)));
        QString text = QLocale::c().toString(date, QString::fromLatin1(formats[m_rng.bounded(int(std::size(formats)))]));
        const char* tail = times[m_rng.bounded(int(std::size(times)))];
        if (*tail)
            text += QLocale::c().toString(QTime(int(m_rng.bounded(24)), int(m_rng.bounded(60)), int(m_rng.bounded(60))),
                                          QString::fromLatin1(tail));
        if (m_rng.bounded(6) == 0)
            text = QStringLiteral("  ") + text + QStringLiteral(" ");
        return text;
    }

    QString OtherText()
    {
        static const char* const texts[] = {
            "", " ", "   ", "12", "100", "45000", "45000.5", "45000,5", "-100", "1e5", "0.9999999999", "3,5",
            "10:30", "25:00", "12:30 pm", "00:00", "31/02/2020", "13/13/2020", "29/02/2021", "29/02/2024", "1/2/3/4",
            "abc", "Mar", "5 Foo 2020", "2020-03-01 18:00", "2020-03-01 25:00", "Jan 2020", "32-Jan-2020", "TBA",
        };
        return QString::fromLatin1(texts[m_rng.bounded(int(std::size(texts)))]);
    }

    QRandomGenerator m_rng;
};

// The user's settings the reading is tried under: the three date orders with
// the usual separators and decimal separators, and settings that the values'
// straight reading does not take (a blank separator, an unusual order).
std::vector<std::pair<const char*, TFormatSettings>> Settings()
{
    std::vector<std::pair<const char*, TFormatSettings>> list;
    auto add = [&](const char* Name, const char* Order, QChar Sep, QChar Dec) {
        TFormatSettings s;
        s.DateOrder = QString::fromLatin1(Order);
        s.DateSeparator = Sep;
        s.DecimalSeparator = Dec;
        s.ThousandSeparator = Dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        list.push_back({Name, s});
    };
    add("DMY with slashes", "DMY", QLatin1Char('/'), QLatin1Char('.'));
    add("MDY with hyphens, decimal comma", "MDY", QLatin1Char('-'), QLatin1Char(','));
    add("YMD with points", "YMD", QLatin1Char('.'), QLatin1Char('.'));
    add("DMY with points, decimal comma", "DMY", QLatin1Char('.'), QLatin1Char(','));
    add("DMY with blanks", "DMY", QLatin1Char(' '), QLatin1Char('.'));
    add("an unusual order", "DYM", QLatin1Char('/'), QLatin1Char('.'));
    return list;
}

bool SameCell(const TklDateCell& A, const TklDateCell& B)
{
    return A.Kind == B.Kind && std::bit_cast<quint64>(A.Day) == std::bit_cast<quint64>(B.Day);
}

QString Show(const TklDateCell& C)
{
    static const char* const kinds[] = {"empty", "not a date", "date"};
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(kinds[C.Kind])).arg(C.Day, 0, 'g', 17);
}

} // namespace

TEST(DateCells, ValuesAndTextsReadAsThroughTheirTexts)
{
    ScopedZone utc("UTC");
    kltest::ScopedGlobal keepUser(UserFormatSettings());
    for (const auto& [name, settings] : Settings()) {
        SCOPED_TRACE(name);
        UserFormatSettings() = settings;
        RandomCells cells(0x5eed + quint32(settings.DateOrder.size() + settings.DateSeparator.unicode()));
        int mismatches = 0, dates = 0;
        for (int i = 0; i < 40000 && mismatches < 5; ++i) {
            const XLVariant v = cells.Next();
            const TklDateCell expected = ThroughText(v);
            const TklDateCell fromValue = DateCellOf(v);
            const TklDateCell fromText = DateCellOfText(v.isError() ? QString() : v.toText());
            dates += expected.Kind == TklDateCell::dcDate;
            if (!SameCell(expected, fromValue) || !SameCell(expected, fromText)) {
                ++mismatches;
                ADD_FAILURE() << qPrintable(v.debugString()) << " (text \"" << qPrintable(v.isError() ? QString() : v.toText())
                              << "\"): through its text " << qPrintable(Show(expected)) << ", from the value "
                              << qPrintable(Show(fromValue)) << ", from the text " << qPrintable(Show(fromText));
            }
        }
        // The random workbook holds plenty of dates, not only texts that fail.
        EXPECT_GT(dates, 10000);
    }
}

// A whole validation of every series on a random workbook: the date cells the
// reading step fills from the values give the same valid tasks, dates,
// errors, warnings and statuses as the texts read through the old way.
TEST_F(SeriesTest, RandomWorkbooksValidateAlikeFromValuesAndFromTexts)
{
    ScopedZone utc("UTC");
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
             &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT,
             &TklSCO::setGenerateLateTGT},
            true, true);
    const int n = 3000;
    RandomCells cells(2024);
    QRandomGenerator rng(7);
    std::array<std::vector<XLVariant>, TaskFldRowCount + 1> values;
    for (int row = 3; row <= TaskFldRowCount; ++row) {
        if (!IsDateFldRow(row))
            continue;
        values[row].resize(size_t(n) + 1);
        for (int i = 1; i <= n; ++i) {
            // Half the tasks hold a plain pair of dates, so that many are valid.
            const bool plain = i % 2 == 0;
            const bool finish = SeriesMember(srBL).FinishFld == row || row % 2 == 0;
            values[row][size_t(i)] =
                plain ? XLVariant::Date(43000 + (i % 400) + (finish ? 5 + rng.bounded(40) : 0) + rng.generateDouble())
                      : cells.Next();
        }
    }
    // The validation from the date cells given (or, when FromValues is
    // false, from the texts alone); the results as one text per task.
    auto validate = [&](bool FromValues) {
        process->InitRun(1);
        TklTaskTable& t = process->TaskTable();
        t.Size(n);
        t.TaskCount = n;
        for (int row = 3; row <= TaskFldRowCount; ++row) {
            t.TaskFldTexts[row].assign(size_t(n) + 1, QString());
            if (!IsDateFldRow(row))
                continue;
            for (int i = 1; i <= n; ++i) {
                const XLVariant& v = values[row][size_t(i)];
                t.TaskFldTexts[row][size_t(i)] = v.isError() ? QString() : v.toText();
            }
            if (FromValues) {
                t.TaskFldDays[row].assign(size_t(n) + 1, TklDateCell());
                for (int i = 1; i <= n; ++i)
                    t.TaskFldDays[row][size_t(i)] = DateCellOf(values[row][size_t(i)]);
            }
        }
        for (int i = 1; i <= n; ++i) {
            t.BLManHoursValues[i] = t.ManHoursValues[i] = 10 + i % 7;
            t.BLCostValues[i] = t.CostValues[i] = i % 5;
            t.PctCompleteValues[i] = (i % 11) / 10.0;
            t.DSFPass[i] = 1;
        }
        process->ValidateSeriesTasks();
        QStringList out;
        for (int i = 1; i <= n; ++i) {
            QString line = Errors(i) + QLatin1Char('|') + Warnings(i) + QLatin1Char('|');
            for (TklSeries s : AllSeries)
                line += QStringLiteral("%1:%2,%3,%4 ")
                            .arg(int(t.TaskStatus[i][size_t(SeriesStatusCol(s))]))
                            .arg(int(Valid(s, i)))
                            .arg(process->Series().StartDate(s, i), 0, 'g', 17)
                            .arg(process->Series().FinishDate(s, i), 0, 'g', 17);
            out << line;
        }
        for (TklSeries s : AllSeries)
            out << QStringLiteral("%1 valid, %2 invalid, %3 warnings")
                       .arg(Sum(s).ValidCount)
                       .arg(Sum(s).InvalidCount)
                       .arg(Sum(s).WarningCount);
        return out;
    };
    const QStringList fromTexts = validate(false), fromValues = validate(true);
    ASSERT_EQ(fromTexts.size(), fromValues.size());
    for (qsizetype k = 0; k < fromTexts.size(); ++k)
        ASSERT_EQ(fromTexts[k], fromValues[k]) << "line " << k;
    EXPECT_GT(Sum(srBL).ValidCount, n / 3);
    EXPECT_GT(Sum(srBL).InvalidCount, n / 10);
}
