// The office-independent parts of the automation layer: failure messages,
// the value type and its arrays, the in-process clipboard, the factory.
#include "spreadsheet/XLAuto.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(XLVariant(1e20).toText(numbers, dates), QStringLiteral("1E20"));
    EXPECT_EQ(XLVariant(0.1 + 0.2).toText(numbers, dates), QStringLiteral("0,3"));
    EXPECT_EQ(XLVariant(true).toText(numbers, dates), QStringLiteral("True"));
    EXPECT_EQ(XLVariant::Date(46027).toText(numbers, dates), QStringLiteral("05/01/2026"));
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
    EXPECT_NE(XLVariant(1.0), XLVariant::Date(1.0));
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
    w.array()(1, 1) = XLVariant(2.0);
    EXPECT_EQ(v.array()(1, 1), XLVariant(1.0));
    EXPECT_TRUE(v.array()(2, 1).isEmpty());
    EXPECT_EQ(v.array()(3, 1).text(), QStringLiteral("z"));
    for (auto [r, c] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 2}}) {
        EXPECT_THROW(v.array()(r, c), EOleException) << r << "," << c;
    }
    EXPECT_THROW(XLVariant(1.0).array(), EOleException);
}

TEST(XLAutoClipboard, HoldsTextUntilCleared)
{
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
    SetXLApplicationFactory({});
}
