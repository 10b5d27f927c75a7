// The table of a definition's stored fields: its defaults are those of a new
// definition (a reader gives a missing key the table's default), and every
// text field carries the label the error lists show.
#include "app/klClock.h"
#include "model/klDSF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "model/klTDField.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(TDFieldTest, NewDefinitionHoldsEveryDefault)
{
    const TklFixedDate Fixed(QDate(2026, 3, 14));
    TklTD TD;
    TD.DSF()->Add();
    int Visited = 0;
    ForEachTDField(TD, [&](const TTDField& F, int Row) {
        ++Visited;
        EXPECT_EQ(F.Get(TD, Row), F.Default(TD)) << F.Key << " row " << Row;
    });
    // 1 + 3 + 12 + 16 fields, 19 map rows of 3, the filter switch and one row of 5.
    EXPECT_EQ(Visited, 32 + 57 + 1 + 5);
}

TEST(TDFieldTest, KeysAreUniqueWithinTheirSectionAndTextsAreLabelled)
{
    TklTD TD;
    TD.DSF()->Add();
    QSet<QString> Seen;
    ForEachTDField(TD, [&](const TTDField& F, int Row) {
        const QString Where = TDPartSection(QStringLiteral("R"), F.Part, Row) + "/" + F.Key;
        EXPECT_FALSE(Seen.contains(Where.toUpper())) << Where.toStdString();
        Seen.insert(Where.toUpper());
        if (F.Form == TFieldForm::Text) {
            EXPECT_FALSE(TDFieldLabel(TD, F, Row).isEmpty()) << F.Key;
        }
    });
    EXPECT_EQ(TDFieldLabel(TD, TDFields().back(), 1), "ID [1] Task Field Value");
}

// Options reset to their defaults take every value of the table, whatever
// they held: the table is the one place that writes them.
TEST(TDFieldTest, OptionsResetToTheTablesDefaults)
{
    const TklFixedDate Fixed(QDate(2026, 3, 14));
    TklTD TD;
    TklSCO& O = *TD.SCO();
    for (const TTDField* F : TDPartFields(TTDPart::SCO)) {
        ASSERT_NE(F->SetOption, nullptr) << F->Key;
        const TFieldValue D = F->Default();
        EXPECT_EQ(D, F->Default(TD)) << F->Key;
        if (std::holds_alternative<bool>(D))
            F->SetOption(O, !std::get<bool>(D));
        else if (std::holds_alternative<int>(D))
            F->SetOption(O, 1 - std::get<int>(D));
        else
            F->SetOption(O, std::get<double>(D) - 1);
        EXPECT_NE(F->Get(TD, 0), D) << F->Key;
    }
    O.SetDefaults();
    for (const TTDField* F : TDPartFields(TTDPart::SCO))
        EXPECT_EQ(F->Get(TD, 0), F->Default(TD)) << F->Key;
}
