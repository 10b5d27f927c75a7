#include "app/klClock.h"
#include "app/Utils_Text.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(ClockTest, FixedDateHoldsUntilItsGuardEnds)
{
    const QDate Before = CurrentDate();
    {
        const TklFixedDate Outer(QDate(2026, 3, 14));
        EXPECT_EQ(CurrentDate(), QDate(2026, 3, 14));
        try {
            const TklFixedDate Inner(QDate(1999, 12, 31));
            EXPECT_EQ(CurrentDate(), QDate(1999, 12, 31));
            throw std::runtime_error("leave early");
        } catch (const std::runtime_error&) {
        }
        // Left by an exception, the inner guard still put the outer date back.
        EXPECT_EQ(CurrentDate(), QDate(2026, 3, 14));
    }
    // The system clock again (a test run across midnight may see the next day).
    EXPECT_LE(Before.daysTo(CurrentDate()), 1);
    EXPECT_GE(Before.daysTo(CurrentDate()), 0);
}

TEST(ClockTest, DateTextWithoutAYearTakesTheClocksYear)
{
    const TklFixedDate Fixed(QDate(2031, 7, 1));
    QDateTime DT;
    ASSERT_TRUE(TryTextToDateTime(QStringLiteral("14-Mar"), UserFormatSettings(), DT));
    EXPECT_EQ(DT.date(), QDate(2031, 3, 14));
}
