#pragma once
// Today's date for the whole program. Every place that needs the current date
// asks here, so that a test can set the date and never sees it change under
// it (a run across midnight would otherwise compare two different days).
#include <QDate>
#include <functional>

using TDateSource = std::function<QDate()>;

// The current date: the system's local date, or what the installed source
// answers.
QDate CurrentDate();

// Installs Source as the source of the current date (an empty source brings
// back the system clock); answers the source it replaces.
TDateSource SetDateSource(TDateSource Source);

// Fixes the current date for its lifetime and puts the previous source back
// on every way out.
class TklFixedDate {
public:
    explicit TklFixedDate(const QDate& Date);
    ~TklFixedDate();
    TklFixedDate(const TklFixedDate&) = delete;
    TklFixedDate& operator=(const TklFixedDate&) = delete;

private:
    TDateSource FPrevious;
};
