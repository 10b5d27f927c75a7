// The setters' shared rules: which texts are trimmed, which upper-cased and
// which kept as entered, and that an unchanged value is not assigned again.
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klTD.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// One text property reached through a pair of functions, with the text handed in and the text that
// must come back. The name only labels a failure.
struct TextCase {
    const char* name;
    // The result of a setter is dropped here, even where it reports a refusal; the refusal test
    // below checks those results.
    std::function<void(const QString&)> set;
    std::function<QString()> get;
    const char* input;
    const char* stored;
};
} // namespace

TEST(ModelSetterTest, TrimmedUpperCasedOrKept)
{
    // The functions in the table capture these objects by reference, so the objects are declared
    // first and outlive the table.
    TklTD td;
    TklPD& pd = *td.PD();
    TklSCF& scf = *td.SCF();
    TklDSMx& m = *td.DSM()->getItems(3);
    // Most texts lose the blanks at both ends, so a client of three blanks becomes empty. Map
    // letters are also upper-cased: " ab " is stored as "AB". Passwords keep their case and inner
    // blanks, as "p w" and "Q q" show; their inputs have no outer blanks because the setter would
    // refuse them.
    const TextCase cases[] = {
        {"description", [&](const QString& v) { td.setDescription(v); }, [&] { return td.getDescription(); }, "  Plan A \t", "Plan A"},
        {"title", [&](const QString& v) { pd.setProjectTitle(v); }, [&] { return pd.getProjectTitle(); }, " T ", "T"},
        {"number", [&](const QString& v) { pd.setProjectNumber(v); }, [&] { return pd.getProjectNumber(); }, " N1 ", "N1"},
        {"client", [&](const QString& v) { pd.setProjectClient(v); }, [&] { return pd.getProjectClient(); }, "   ", ""},
        {"data source path", [&](const QString& v) { scf.setDSF_DrivePathFilenameExtn(v); }, [&] { return scf.getDSF_DrivePathFilenameExtn(); }, " /d/x.xlsx ", "/d/x.xlsx"},
        {"template path", [&](const QString& v) { scf.setTF_DrivePathFilenameExtn(v); }, [&] { return scf.getTF_DrivePathFilenameExtn(); }, " /t/y.xls", "/t/y.xls"},
        {"output path", [&](const QString& v) { scf.setOF_DrivePathFilenameExtn(v); }, [&] { return scf.getOF_DrivePathFilenameExtn(); }, "/o/z.xlsx\n", "/o/z.xlsx"},
        {"password", [&](const QString& v) { scf.setDSF_OpenPassword(v); }, [&] { return scf.getDSF_OpenPassword(); }, "p w", "p w"},
        {"template password", [&](const QString& v) { scf.setTF_OpenPassword(v); }, [&] { return scf.getTF_OpenPassword(); }, "Q q", "Q q"},
        {"task worksheet", [&](const QString& v) { scf.setDSF_TaskWS(v); }, [&] { return scf.DSF_TaskWS(); }, " Tasks ", "Tasks"},
        {"chart worksheet", [&](const QString& v) { scf.setTF_ChartDataWS(v); }, [&] { return scf.TF_ChartDataWS(); }, "C ", "C"},
        {"map letters", [&](const QString& v) { m.setTaskFld(v); }, [&] { return m.getTaskFld(); }, " ab ", "AB"},
        {"map description", [&](const QString& v) { m.setTaskFldDesc(v); }, [&] { return m.getTaskFldDesc(); }, " Start ", "Start"},
    };
    for (const TextCase& c : cases) {
        c.set(c.input);
        EXPECT_EQ(c.get(), c.stored) << c.name;
        // Setting the same untrimmed text again stores it trimmed again.
        c.set(c.input);
        EXPECT_EQ(c.get(), c.stored) << c.name;
    }
}

TEST(ModelSetterTest, UnchangedValueIsNotAssigned)
{
    // An equal text held in another buffer leaves the stored buffer in place.
    TklSCF scf;
    const QString first = QStringLiteral("secret").append(QString());
    scf.setDSF_OpenPassword(first);
    // QString shares its buffer between copies, so the address of the characters tells whether the
    // field was assigned again. constData is used because it never detaches a shared buffer.
    const QChar* before = scf.getDSF_OpenPassword().constData();
    // The first assignment must share the caller's buffer. Only then would a second assignment
    // show up as a changed address.
    ASSERT_EQ(before, first.constData());
    const QString second = QString::fromLatin1("secret");
    // Two equal texts in one buffer would make the check below pass whatever the setter did, so
    // the test stops if the addresses are the same.
    ASSERT_NE(second.constData(), first.constData());
    scf.setDSF_OpenPassword(second);
    EXPECT_EQ(scf.getDSF_OpenPassword().constData(), before);

    TklDSFx row;
    const QString v1 = QString::fromLatin1("v w");
    // v1 keeps the first buffer allocated to the end of the test, so the equal text made below
    // cannot land at the same address by chance.
    row.setTaskFldValue(v1);
    const QChar* stored = row.TaskFldValue().constData();
    row.setTaskFldValue(QString::fromLatin1("v w"));
    EXPECT_EQ(row.TaskFldValue().constData(), stored);
}

TEST(ModelSetterTest, ValuesKeptAsEnteredRefuseBlanksAtTheirEnds)
{
    // The data file trims every value it reads, so a value kept as entered
    // cannot begin or end with a blank: the setter refuses it and keeps the
    // value it holds.
    TklSCF scf;
    TklDSFx row;
    struct RefusalCase {
        const char* name;
        // True means that the text was refused, false that it was accepted.
        std::function<bool(const QString&)> set;
        std::function<QString()> get;
    };
    const RefusalCase cases[] = {
        {"password", [&](const QString& v) { return scf.setDSF_OpenPassword(v); }, [&] { return scf.getDSF_OpenPassword(); }},
        {"template password", [&](const QString& v) { return scf.setTF_OpenPassword(v); }, [&] { return scf.getTF_OpenPassword(); }},
        {"filter value", [&](const QString& v) { return row.setTaskFldValue(v); }, [&] { return row.TaskFldValue(); }},
    };
    for (const RefusalCase& c : cases) {
        // A blank inside the text is accepted. This value is also the one that has to survive each
        // refusal below.
        EXPECT_FALSE(c.set("a b")) << c.name;
        // Tabs and line feeds count as blanks, at either end. A single blank is refused as well
        // and is not reduced to an empty text.
        for (const char* refused : {" ab", "ab ", "\tab", "ab\n", " "}) {
            EXPECT_TRUE(c.set(QString::fromUtf8(refused))) << c.name << " " << refused;
            EXPECT_EQ(c.get(), "a b") << c.name << " " << refused;
        }
        // An empty text has no blank at its ends, so it is accepted and clears the value.
        EXPECT_FALSE(c.set("")) << c.name;
        EXPECT_EQ(c.get(), "") << c.name;
    }
}
