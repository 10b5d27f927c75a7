#pragma once
// The program's one day numbering: whole days counted from 30 December 1899
// (day 0), the serial day of the spreadsheet programs. The data file, the
// definitions, the report cells and the workbooks all count days this way; a
// serial day may carry the time of day as its fraction.
#include <QDate>

class TklDay {
public:
    constexpr TklDay() = default;
    constexpr explicit TklDay(qint64 Number) : FNumber(Number) {}

    // Day 0: 30 December 1899.
    static QDate ZeroDate() { return QDate(1899, 12, 30); }
    // The day of a date.
    static TklDay OfDate(const QDate& Date) { return TklDay(ZeroDate().daysTo(Date)); }
    // The day a serial day falls on: its fraction (the time of day) is
    // dropped, towards the earlier day also before day 0.
    static TklDay OfSerial(double Serial);
    // The day a day number names with its fraction cut off (towards day 0).
    static TklDay OfNumber(double Number) { return TklDay(qint64(Number)); }
    // Today's day, from the program's clock.
    static TklDay Today();

    constexpr qint64 Number() const { return FNumber; }
    // The day as a serial day (no time of day).
    constexpr double Serial() const { return double(FNumber); }
    QDate Date() const { return ZeroDate().addDays(FNumber); }

    friend constexpr bool operator==(TklDay, TklDay) = default;

private:
    qint64 FNumber = 0;
};
