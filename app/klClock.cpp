#include "app/klClock.h"

#include <utility>

namespace {
TDateSource& Source()
{
    static TDateSource S;
    return S;
}
} // namespace

QDate CurrentDate()
{
    const TDateSource& S = Source();
    return S ? S() : QDate::currentDate();
}

TDateSource SetDateSource(TDateSource Source_)
{
    return std::exchange(Source(), std::move(Source_));
}

TklFixedDate::TklFixedDate(const QDate& Date) : FPrevious(SetDateSource([Date] { return Date; })) {}

TklFixedDate::~TklFixedDate() { SetDateSource(std::move(FPrevious)); }
