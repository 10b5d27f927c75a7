// The office-independent parts of the automation layer: failure messages,
// the value type and its arrays, the in-process clipboard, the factory.
#include "spreadsheet/XLAuto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <random>
#include <vector>

// Exercises the automation layer's value types and process-wide hooks without an office running.
// The tests go from failure messages to the variant's text, number and equality rules, then to
// arrays, clipboard and factory. Each builds its own variants and settings, so those tests can run
// in any order. The clipboard and the factory are reached through static or free functions and
// outlive a test, so the tests that touch them clear or replace that state themselves.
TEST(XLAutoMessages, FollowTheFailureRule)
{
    struct Case {
        uint32_t code;
        const char* description;
        const char* message;
    } cases[] = {
        {XL_E_FAILED, "", "OLE error 800A03EC"},
        {XL_E_BUSY, "", "OLE error 800AC472"},
        {0x0000ABCDu, "", "OLE error 0000ABCD"},
        {XL_E_FAILED, "The password is not correct.", "The password is not correct."},
        {DISP_E_BADINDEX, "", "Invalid index."},
        {RPC_S_SERVER_UNAVAILABLE, "", "The RPC server is unavailable."},
    };
    // A description wins over the code; without one, a known code gives its own sentence, and the
    // rest show the code as eight upper-case hex digits, so 0xABCD is padded to 0000ABCD.
    for (const Case& c : cases) {
        EOleException e(c.code, QString::fromUtf8(c.description), QStringLiteral("src"));
        EXPECT_EQ(e.Message, QString::fromUtf8(c.message)) << std::hex << c.code;
        EXPECT_EQ(e.ErrorCode, c.code);
        EXPECT_EQ(e.Description, QString::fromUtf8(c.description));
    }
    // The spreadsheet operations recognise the two codes by the upper-cased message.
    EXPECT_EQ(EOleException(XL_E_FAILED).Message.toUpper(), QStringLiteral("OLE ERROR 800A03EC"));
    EXPECT_EQ(EOleException(XL_E_BUSY).Message.toUpper(), QStringLiteral("OLE ERROR 800AC472"));
    // It is the program's own exception kind.
    try {
        throw EOleException(XL_E_FAILED);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, QStringLiteral("OLE error 800A03EC"));
    }
}

TEST(XLAutoVariant, KindsAndConversions)
{
    TFormatSettings numbers;
    numbers.DecimalSeparator = QLatin1Char(',');
    TFormatSettings dates;
    dates.DateOrder = QStringLiteral("DMY");
    dates.DateSeparator = QLatin1Char('/');

    EXPECT_TRUE(XLVariant().isEmpty());
    EXPECT_EQ(XLVariant().toText(numbers, dates), QString());
    EXPECT_EQ(XLVariant(12.5).toText(numbers, dates), QStringLiteral("12,5"));
    EXPECT_EQ(XLVariant(3).toText(numbers, dates), QStringLiteral("3"));
    // Twenty-one digits do not fit in fifteen, so the exponent form is used, without a plus sign.
    EXPECT_EQ(XLVariant(1e20).toText(numbers, dates), QStringLiteral("1E20"));
    // The sum is stored as about 0.30000000000000004; rounding to fifteen digits drops the tail.
    EXPECT_EQ(XLVariant(0.1 + 0.2).toText(numbers, dates), QStringLiteral("0,3"));
    EXPECT_EQ(XLVariant(true).toText(numbers, dates), QStringLiteral("True"));
    EXPECT_EQ(XLVariant::Date(46027).toText(numbers, dates), QStringLiteral("05/01/2026"));
    // The fraction is the time of day, so .5 is noon; a whole day number, as above, shows no time
    // at all.
    EXPECT_EQ(XLVariant::Date(46027.5).toText(numbers, dates), QStringLiteral("05/01/2026 12:00:00"));
    dates.DateOrder = QStringLiteral("MDY");
    EXPECT_EQ(XLVariant::Date(46027).toText(numbers, dates), QStringLiteral("01/05/2026"));
    EXPECT_EQ(XLVariant("abc").toText(numbers, dates), QStringLiteral("abc"));
    // An error value has no text: a type mismatch.
    try {
        XLVariant::Error(xlErrNA).toText();
        FAIL() << "no failure";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, DISP_E_TYPEMISMATCH);
    }
    EXPECT_TRUE(XLVariant::Missing().isMissing());
    EXPECT_FALSE(XLVariant::Error(xlErrNA).isMissing());
    EXPECT_EQ(XLVariant::Error(xlErrNA).errorCode(), 2042);
    EXPECT_EQ(XLVariant("12").toNumber(), 12);
    // The kind takes part in equality, so a number and a date holding the same 1.0 differ.
    EXPECT_NE(XLVariant(1.0), XLVariant::Date(1.0));
}

// A number's text is what fifteen significant digits show, in the general
// notation, for every kind of number: random integers, money, fractions and
// bit patterns, small and large, under both decimal separators.
TEST(XLAutoVariant, NumberTextsAreFifteenSignificantDigits)
{
    // Qt writes a signed exponent of at least two digits, so 9.99999999999999e-05 has to become
    // 9.99999999999999E-5 and 1e+15 has to become 1E15 before comparing.
    auto reference = [](double v, QChar decimal) {
        QString s = QString::number(v, 'g', 15);
        const int e = s.indexOf(QLatin1Char('e'));
        if (e >= 0) {
            QString mant = s.left(e), exp = s.mid(e + 1);
            const bool neg = exp.startsWith(QLatin1Char('-'));
            if (exp.startsWith(QLatin1Char('+')) || neg)
                exp.remove(0, 1);
            while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
                exp.remove(0, 1);
            s = mant + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
        }
        return s.replace(QLatin1Char('.'), decimal);
    };
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 rng(20261214);
    // Many of these sit where the notation switches: 999999999999999 stays plain while 1e15 takes
    // an exponent, and 1e15 - 0.5 rounds up across that limit.
    std::vector<double> values = {0.0, -0.0, 1e-4, 9.99999999999999e-5, 1e15, 999999999999999.0, 1e15 - 0.5,
                                  0.1 + 0.2, 1.0 / 3, 2.0 / 3, -1234.5, 123456789012345.6, 0.000123456789012345,
                                  9.9999999999999995e-5, 99999999999999.99, 5e-324, 1.7976931348623157e308};
    for (int i = 0; i < 20000; ++i) {
        switch (i % 5) {
        // The remainder is made signed before the subtraction; in unsigned arithmetic a negative
        // result would wrap to a huge number.
        case 0: values.push_back(double(int64_t(rng() % 2000000001) - 1000000000)); break;
        case 1: values.push_back(double(int64_t(rng() % 20000001) - 10000000) / 100); break;
        // Adding 1 keeps the divisor in 1 to 997, never zero.
        case 2: values.push_back(double(rng() % 1000 + 1) / double(rng() % 997 + 1)); break;
        // The shift leaves 53 bits, which a double holds exactly; the scale runs from -90 to 29.
        case 3: values.push_back(std::ldexp(double(rng() >> 11), int(rng() % 120) - 90)); break;
        default: {
            const uint64_t bits = rng();
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            // Random bits can form an infinity or a NaN, which have no digits to compare.
            if (std::isfinite(v))
                values.push_back(v);
        }
        }
    }
    for (const QChar decimal : {QLatin1Char('.'), QLatin1Char(',')}) {
        TFormatSettings numbers;
        numbers.DecimalSeparator = decimal;
        for (double v : values)
            ASSERT_EQ(XLVariant(v).toText(numbers, numbers).toStdString(), reference(v, decimal).toStdString()) << std::setprecision(17) << v;
    }
}

TEST(XLAutoVariant, ArraysAreOneBasedAndCopiedByValue)
{
    XLVariantArray a(3, 1);
    EXPECT_EQ(a.LowRow(), 1);
    EXPECT_EQ(a.HighRow(), 3);
    EXPECT_EQ(a.HighCol(), 1);
    a(1, 1) = XLVariant(1.0);
    a(3, 1) = XLVariant("z");
    XLVariant v(a);
    XLVariant w = v;
    // Writing through the copy must leave v as it was, which shows that the two do not share
    // cells.
    w.array()(1, 1) = XLVariant(2.0);
    EXPECT_EQ(v.array()(1, 1), XLVariant(1.0));
    EXPECT_TRUE(v.array()(2, 1).isEmpty());
    EXPECT_EQ(v.array()(3, 1).text(), QStringLiteral("z"));
    // One step outside each edge of the 3 by 1 array: row 0, row 4, column 0, column 2.
    for (auto [r, c] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 2}}) {
        EXPECT_THROW(v.array()(r, c), EOleException) << r << "," << c;
    }
    EXPECT_THROW(XLVariant(1.0).array(), EOleException);
}

TEST(XLAutoClipboard, HoldsTextUntilCleared)
{
    // Text left by an earlier test in the same process would otherwise break the first check.
    XLClipboard::Clear();
    EXPECT_FALSE(XLClipboard::HasText());
    XLClipboard::SetText(QStringLiteral("a\r\n"));
    EXPECT_TRUE(XLClipboard::HasText());
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("a\r\n"));
    XLClipboard::Clear();
    EXPECT_EQ(XLClipboard::Text(), QString());
}

TEST(XLAutoFactory, CanBeReplacedAndRestored)
{
    int made = 0;
    SetXLApplicationFactory([&made]() -> XLApplicationPtr {
        ++made;
        return nullptr;
    });
    EXPECT_EQ(CreateXLApplication(), nullptr);
    EXPECT_EQ(made, 1);
    // The lambda refers to the local counter, so it must not stay installed after this test
    // returns.
    SetXLApplicationFactory({});
}
