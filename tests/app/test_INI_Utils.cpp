#include "app/INI_Utils.h"
#include "app/Utils.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Makes sure no test leaves the global INI file open for the next.
class IniTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (objIniFile)
            IniClose(false);
    }
    kltest::TempDir dir;
};

TEST_F(IniTest, LoadingRules)
{
    const QString path = dir.file("a.tovx");
    WriteBytes(path,
               "stray=before any section\r\n"
               "  [ Main ]  \r\n"
               "  k =  v \r\n"
               "; a comment=x\r\n"
               "\r\n"
               "Name=first\n"
               "NAME=second\n"
               "just a line\r"
               "Eq= a = b \r\n"
               "[Empty]\r\n"
               "[main]\r\n"
               "k=from the repeated section\r\n"
               "Other=only in the repeated section\r\n");
    TMemIniFile ini(path);
    struct Case { const char* section; const char* key; const char* want; };
    const Case cases[] = {
        {"Main", "k", "v"},                // blanks around key, "=" and value trimmed
        {"MAIN", "K", "v"},                // section and key ignore case
        {"main", "name", "first"},         // the first of two equal keys wins
        {"Main", "Eq", "a = b"},           // split at the first "="
        {"Main", "Other", "(default)"},    // a repeated section is not looked at
        {"Main", "stray", "(default)"},    // lines before the first section are dropped
        {"Main", "; a comment", "(default)"},
        {"Nowhere", "k", "(default)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "(default)"), QString(c.want)) << c.section << "/" << c.key;

    EXPECT_TRUE(ini.SectionExists("main"));
    EXPECT_FALSE(ini.SectionExists("Empty"));   // present but without lines
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
    EXPECT_TRUE(ini.ValueExists("Main", "EQ"));
    EXPECT_FALSE(ini.ValueExists("Main", "just a line"));
    EXPECT_EQ(ini.Encoding(), TMemIniFile::encAnsi);
}

TEST_F(IniTest, TypedReads)
{
    TMemIniFile ini(dir.file("new.tovx"));
    struct Case { const char* text; int wantInt; bool wantBool; };
    // Default 7 / false where the text is not an integer.
    const Case cases[] = {
        {"16", 16, true},
        {"0x10", 16, true},
        {"0X1f", 31, true},
        {"$10", 16, true},
        {"-12", -12, true},
        {"2", 2, true},
        {"0", 0, false},
        {"", 7, false},
        {"abc", 7, false},
        {"12abc", 7, false},
        {"0x", 7, false},
        {"2147483647", 2147483647, true},
        {"2147483648", 7, false},
        {"-2147483648", -2147483647 - 1, true},
        {"$FFFFFFFF", -1, true},
    };
    for (const Case& c : cases) {
        ini.WriteString("S", "k", c.text);
        EXPECT_EQ(ini.ReadInteger("S", "k", 7), c.wantInt) << c.text;
        EXPECT_EQ(ini.ReadBool("S", "k", false), c.wantBool) << c.text;
    }
    ini.WriteString("S", "k", "letters");
    EXPECT_TRUE(ini.ReadBool("S", "k", true));
}

TEST_F(IniTest, FloatsAreWrittenWithAPointAndReadWithAPointOrAComma)
{
    kltest::ScopedGlobal keep(UserFormatSettings());
    TMemIniFile ini(dir.file("f.tovx"));
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-0.25, "-0.25"},
        {0.1 + 0.2, "0.3"},               // 15 significant digits
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1.5E-7"},
    };
    // The user's decimal separator changes nothing in the file.
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        UserFormatSettings().DecimalSeparator = sep;
        for (const Case& c : cases) {
            ini.WriteFloat("S", "f", c.value);
            EXPECT_EQ(ini.ReadString("S", "f", ""), QString(c.text)) << sep.toLatin1();
            EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 99), c.value) << c.text;
        }
        // A comma, as a comma locale once wrote it, reads as the same number.
        const struct { const char* text; double value; } commas[] = {
            {"7,5", 7.5}, {"-0,25", -0.25}, {" 1,5E-7 ", 1.5e-7}, {",5", 0.5}};
        for (const auto& c : commas) {
            ini.WriteString("S", "f", c.text);
            EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 99), c.value) << c.text;
        }
        for (const char* bad : {"", "abc", "1.2.3", "1,2.3", "1.5,", "1,5,0", "1e", "1 000"}) {
            ini.WriteString("S", "f", bad);
            EXPECT_EQ(ini.ReadFloat("S", "f", 99), 99) << bad;
        }
    }
}

// Makes the process's C library locale a real one with "," as its decimal
// separator, generated into a private folder, for its lifetime; where it
// cannot, Why() tells what happened.
class CommaLocale {
public:
    CommaLocale()
        : m_locPath("LOCPATH", m_dir.path()), m_lcAll("LC_ALL", "de_DE.UTF-8"),
          m_saved(std::setlocale(LC_ALL, nullptr))
    {
        m_why = kltest::GenerateLocale(m_dir.path(), QStringLiteral("de_DE"));
        if (!m_why.isEmpty())
            return;
        if (std::setlocale(LC_ALL, "") == nullptr)
            m_why = QStringLiteral("the C library does not take the generated de_DE.UTF-8");
        else if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
            m_why = QStringLiteral("the decimal separator of the generated de_DE.UTF-8 is \"%1\"")
                        .arg(QString::fromLocal8Bit(std::localeconv()->decimal_point));
        m_active = m_why.isEmpty();
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    bool Active() const { return m_active; }
    const QString& Why() const { return m_why; }

private:
    kltest::TempDir m_dir;
    kltest::ScopedEnv m_locPath, m_lcAll;
    std::string m_saved;
    bool m_active = false;
    QString m_why;
};

TEST_F(IniTest, FloatsDoNotDependOnTheProcessLocale)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << "no \",\" locale: " << comma.Why().toStdString();
    kltest::ScopedGlobal keep(UserFormatSettings());
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        SCOPED_TRACE(sep.toLatin1());
        UserFormatSettings().DecimalSeparator = sep;
        const QString path = dir.file(QStringLiteral("Plan%1.tovx").arg(sep == ',' ? 1 : 2));
        {
            TMemIniFile ini(path);
            ini.WriteFloat("SCO", "MHPPPD", 7.5);
            ini.WriteFloat("SCO", "Tiny", -1.5e-7);
            ini.UpdateFile();
        }
        EXPECT_EQ(ReadBytes(path), QByteArray("[SCO]\r\nMHPPPD=7.5\r\nTiny=-1.5E-7\r\n\r\n"));
        TMemIniFile reopened(path);
        EXPECT_EQ(reopened.ReadFloat("SCO", "MHPPPD", 8), 7.5);
        EXPECT_EQ(reopened.ReadFloat("SCO", "Tiny", 8), -1.5e-7);
    }
}

TEST_F(IniTest, WritingReplacesInPlaceAndAppends)
{
    const QString path = dir.file("w.tovx");
    TMemIniFile ini(path);
    ini.WriteString("S", "k", "v");
    EXPECT_EQ(ini.Text(), "[S]\r\nk=v\r\n\r\n");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), QByteArray("[S]\r\nk=v\r\n\r\n"));
    // A new file is readable and writable by its owner only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());

    ini.WriteInteger("T", "n", 5);
    ini.WriteBool("S", "b", true);
    ini.WriteString("s", "K", "w");   // same key ignoring case: replaced in place
    EXPECT_EQ(ini.Text(), "[S]\r\nK=w\r\nb=1\r\n\r\n[T]\r\nn=5\r\n\r\n");
}

TEST_F(IniTest, EncodingIsKept)
{
    // UTF-16 LE with its mark is read and written back in UTF-16 LE.
    const QString path = dir.file("u16.tovx");
    const QString text = QStringLiteral("[S]\r\nk=Ω\r\n");
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    WriteBytes(path, bytes);
    {
        TMemIniFile ini(path);
        EXPECT_EQ(ini.Encoding(), TMemIniFile::encUtf16LE);
        EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("Ω"));
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(path), bytes + QByteArray("\r\0\n\0", 4));

    // Without a mark the bytes are Windows-1252, and are written back so.
    const QString ansi = dir.file("ansi.tovx");
    WriteBytes(ansi, "[S]\r\nk=\x80 caf\xE9\r\n\r\n");
    {
        TMemIniFile ini(ansi);
        EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("€ café"));
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(ansi), QByteArray("[S]\r\nk=\x80 caf\xE9\r\n\r\n"));

    // A text Windows-1252 cannot hold switches that file to UTF-8 with a mark.
    {
        TMemIniFile ini(ansi);
        ini.WriteString("S", "k", QStringLiteral("Ω"));
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(ansi), QByteArray("\xEF\xBB\xBF[S]\r\nk=\xCE\xA9\r\n\r\n"));
    TMemIniFile again(ansi);
    EXPECT_EQ(again.ReadString("S", "k", ""), QStringLiteral("Ω"));
}

TEST_F(IniTest, GlobalFileLifecycle)
{
    const QString path = dir.file("g.tovx");
    ASSERT_TRUE(IniOpenForSave(path));
    IniWriteString("Head", "Version", "7.2.0.0");
    IniWriteInteger("Head", "Count", 3);
    IniWriteBool("Head", "Flag", false);
    IniWriteFloat("Head", "F", 0.5);
    IniClose(true);
    EXPECT_EQ(objIniFile, nullptr);

    ASSERT_TRUE(IniOpenForLoad(path));
    EXPECT_TRUE(IniSectionExists("head"));
    EXPECT_TRUE(IniValueExists("Head", "count"));
    EXPECT_EQ(IniReadString("Head", "Version", ""), "7.2.0.0");
    EXPECT_EQ(IniReadInteger("Head", "Count", 0), 3);
    EXPECT_FALSE(IniReadBool("Head", "Flag", true));
    EXPECT_EQ(IniReadFloat("Head", "F", 0), 0.5);
    EXPECT_EQ(IniReadInteger("Head", "Missing", -4), -4);
    IniClose(false);
    EXPECT_EQ(objIniFile, nullptr);
    IniClose(true);   // nothing open: nothing happens
}

TEST_F(IniTest, FailedWriteRaisesAndFrees)
{
    // Something that is not a file took the path while the INI file was open.
    const QString blocked = dir.file("blocked");
    ASSERT_TRUE(IniOpenForSave(blocked));
    IniWriteString("S", "k", "v");
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_THROW(IniClose(true), Exception);
    EXPECT_EQ(objIniFile, nullptr);
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());

    // A folder that does not exist.
    ASSERT_TRUE(IniOpenForSave(dir.file("missing/x.tovx")));
    IniWriteString("S", "k", "v");
    EXPECT_THROW(IniClose(true), Exception);
    EXPECT_EQ(objIniFile, nullptr);
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing")));
}

TEST_F(IniTest, FailedWriteKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    const QString sub = dir.file("ro");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + "/old.tovx";
    const QByteArray old("[S]\r\nk=old\r\n\r\n");
    WriteBytes(path, old);
    ASSERT_TRUE(IniOpenForLoad(path));
    IniWriteString("S", "k", "new");
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(IniClose(true), Exception);
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(objIniFile, nullptr);
    EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(IniTest, UnreadableFileRaisesAndLeavesNothingOpen)
{
    // A folder in place of the file cannot be read.
    const QString path = dir.file("folder.tovx");
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_THROW(IniOpenForLoad(path), Exception);
    EXPECT_EQ(objIniFile, nullptr);
    // An accessor without an open file raises instead of crashing.
    EXPECT_THROW(IniReadString("S", "k", ""), Exception);
}

} // namespace

// A long section (looked up through its key index) follows the same rules as
// a short one (searched line by line), for reads and writes alike, and is
// written back byte for byte.
TEST_F(IniTest, LongAndShortSectionsFollowTheSameRules)
{
    for (const int fillers : {2, 40}) {
        SCOPED_TRACE(fillers);
        const QString path = dir.file(QStringLiteral("long%1.tovx").arg(fillers));
        QByteArray bytes = "[Main]\r\n";
        QByteArray text = bytes;
        for (int i = 1; i <= fillers; ++i) {
            bytes += " F" + QByteArray::number(i) + " = " + QByteArray::number(i * 10) + "\r\n";
            text += "F" + QByteArray::number(i) + "=" + QByteArray::number(i * 10) + "\r\n";
        }
        bytes += "Name=first\r\njust a line\r\nNAME=second\r\nEq= a = b \r\n[main]\r\nk=repeated\r\n";
        text += "Name=first\r\njust a line\r\nNAME=second\r\nEq=a = b\r\n\r\n[main]\r\nk=repeated\r\n\r\n";
        WriteBytes(path, bytes);
        TMemIniFile ini(path);
        EXPECT_EQ(ini.Text().toLatin1(), text);
        EXPECT_EQ(ini.ReadString("MAIN", "name", "-"), QString("first"));
        EXPECT_EQ(ini.ReadString("main", "f" + QString::number(fillers), "-"), QString::number(fillers * 10));
        EXPECT_EQ(ini.ReadString("Main", "eq", "-"), QString("a = b"));
        EXPECT_EQ(ini.ReadString("Main", "k", "-"), QString("-"));
        EXPECT_FALSE(ini.ValueExists("Main", "just a line"));

        // The first of the equal keys is replaced, in the case written; a new
        // key is appended and found at once; a key holding "=" is a new line
        // whose key ends at its "=".
        ini.WriteString("main", "NAME", "third");
        ini.WriteString("Main", "New", "n");
        ini.WriteString("Main", "a=b", "c");
        EXPECT_EQ(ini.ReadString("Main", "name", "-"), QString("third"));
        EXPECT_EQ(ini.ReadString("Main", "NEW", "-"), QString("n"));
        EXPECT_EQ(ini.ReadString("Main", "a", "-"), QString("b=c"));
        text.replace("Name=first", "NAME=third");
        text.replace("Eq=a = b\r\n", "Eq=a = b\r\nNew=n\r\na=b=c\r\n");
        EXPECT_EQ(ini.Text().toLatin1(), text);
    }
}

// A value read out of a file is the caller's own: it stays as read after the
// INI file is gone and its memory is used again. Names and keys beyond ASCII
// compare ignoring case too.
TEST_F(IniTest, ValuesReadOutliveTheFileAndCaseIsIgnoredBeyondAscii)
{
    const QString path = dir.file("v.tovx");
    const QByteArray filler(200000, 'f');
    const QByteArray bytes = "[\xC4pfel]\r\nS\xDC\xDF = s\xFC\xDF \r\nk=\r\nlong=" + filler + "\r\n";
    WriteBytes(path, bytes);
    QString value, empty, longValue;
    {
        TMemIniFile ini(path);
        EXPECT_TRUE(ini.SectionExists(QStringLiteral("ÄPFEL")));
        value = ini.ReadString(QStringLiteral("äPFEL"), QStringLiteral("süß"), "-");
        empty = ini.ReadString(QStringLiteral("Äpfel"), "K", "-");
        longValue = ini.ReadString(QStringLiteral("äpfel"), "LONG", "-");
    }
    // The memory the file's text held, filled with something else.
    const QString other(bytes.size(), QLatin1Char('x'));
    EXPECT_EQ(value, QStringLiteral("süß"));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(longValue, QString::fromLatin1(filler));
    EXPECT_EQ(other.size(), bytes.size());

    ASSERT_TRUE(IniOpenForLoad(path));
    value = IniReadString(QStringLiteral("ÄPFEL"), QStringLiteral("SÜSS"), "-");
    EXPECT_EQ(value, QStringLiteral("-")); // "ß" is not "SS": no full case folding
    value = IniReadString(QStringLiteral("äpfel"), QStringLiteral("Süß"), "-");
    IniClose(false);
    const QString again(bytes.size(), QLatin1Char('y'));
    EXPECT_EQ(value, QStringLiteral("süß"));
    EXPECT_EQ(again.size(), bytes.size());
}
