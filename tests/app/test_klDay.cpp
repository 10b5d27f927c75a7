#include "app/klClock.h"
#include "app/klDay.h"

#include <gtest/gtest.h>

// Dates and their day numbers, as the spreadsheet programs count them; the
// ends are the first and last days a serial day may name.
TEST(DayTest, DatesAndDayNumbersConvertBothWays)
{
    struct Case {
        QDate Date;
        qint64 Number;
    };
    const Case cases[] = {
        {QDate(1899, 12, 30), 0},      {QDate(1899, 12, 29), -1},   {QDate(1900, 1, 1), 2},
        {QDate(1900, 3, 1), 61},       {QDate(2009, 3, 15), 39887}, {QDate(1800, 1, 1), -36522},
        {QDate(9999, 12, 31), 2958465}, {QDate(100, 1, 1), -657434},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TklDay::OfDate(c.Date).Number(), c.Number);
        EXPECT_EQ(TklDay::OfDate(c.Date).Serial(), double(c.Number));
        EXPECT_EQ(TklDay(c.Number).Date(), c.Date);
    }
    EXPECT_EQ(TklDay().Date(), TklDay::ZeroDate());
}

// A serial day's fraction is its time of day: the day is the one it falls on,
// also before day 0, while a day number with a fraction is cut towards day 0.
TEST(DayTest, SerialDaysDropTheTimeOfDayAndNumbersCutTowardsDayZero)
{
    struct Case {
        double Value;
        qint64 Serial, Number;
    };
    const Case cases[] = {
        {0.0, 0, 0}, {0.75, 0, 0}, {39887.5, 39887, 39887}, {-0.25, -1, 0}, {-1.0, -1, -1}, {-2.5, -3, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(TklDay::OfSerial(c.Value), TklDay(c.Serial));
        EXPECT_EQ(TklDay::OfNumber(c.Value), TklDay(c.Number));
    }
}

TEST(DayTest, TodayIsTheClocksDate)
{
    const TklFixedDate Fixed(QDate(2014, 9, 1));
    EXPECT_EQ(TklDay::Today().Number(), 41883);
}
