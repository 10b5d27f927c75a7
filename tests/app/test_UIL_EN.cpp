/*
 * Pins the English texts that callers get from getUIT and checks that they can be formatted. Most
 * tests read the shared table, so it must be filled before they run; the last one fills a
 * catalogue of its own by pointing objUILs at it for a short scope. getUIT answers an id outside
 * the table with an empty text and a message box, and an unused id inside it with an empty text
 * alone, so several tests record the boxes to tell the two apart. The formatter test walks the
 * whole id range and derives suitable arguments from each text.
 */
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

// The texts a caller receives from the English table (filled by the test main).
TEST(EnglishTableTest, TextsOfEveryGroup)
{
    struct Case { int id; const char* text; };
    // The texts are compared as stored, before any formatting, so %s, %0:s and a doubled %% stand
    // here as they do in the table. When a text or the bounds of a group change, the row here has
    // to change with it.
    const Case cases[] = {
        // First and last text of each group of ids.
        {1, "Version %s"},
        {38, "Initialisation complete."},
        {39, "New"},
        {46, "Show Hints"},
        {47, "&File"},
        {70, "&About %s..."},
        {71, "Purge"},
        {79, "Move Down"},
        {80, "Home"},
        {98, "Note: The Cut Off Date is the date all the Tasks in the Project were inspected for progress complete."},
        {99, "S Curve Files"},
        {129, "Note: Required Fields are shown in red."},
        {130, "S Curve Options"},
        {178, "Cut Off Date"},
        {179, "Data Source Map"},
        {187, "Note: Required Task Fields are shown in red."},
        {188, "Data Source Filter"},
        {211, "Note: Required Fields are shown in red."},
        {212, "Val&idate"},
        {216, "Modified"},
        {217, "%s: About"},
        {231, "&Close"},
        {232, "%s: Add TOV Definition"},
        {239, "Cancel"},
        {240, "Select Data File"},
        {247, "Select %s %s"},
        {248, "ID"},
        {255, "Total Worksheets"},
        {256, "Select Data Source Map Task Field: %s"},
        {268, "Total Task Fields"},
        {269, "Select Data Source Filter Task Field Value"},
        {279, "Total Tasks"},
        {280, "%s: Configuration Errors"},
        {288, "Total Configuration Errors"},
        {289, "%s: Create A New %s Based On The %s"},
        {309, "&Close"},
        {310, "%s: Data File Validation Errors"},
        {317, "Total Data File Validation Errors"},
        {321, "%s: Options"},
        {360, "Cancel"},
        {361, "%s: Preview Date"},
        {381, "Cancel"},
        {382, "%s: Preview Data Source Filter"},
        {399, "&Close"},
        {400, "Step Progress"},
        {412, "Extracting %s Task Field Values"},
        {437, "%s: Critical"},
        {451, "&Yes"},
        {452, "Project Summary"},
        {460, "&Close"},
        {479, "Removing duplicate Task Field Values: %d of %d..."},
        {637, "Complete."},
        {638, "Will Start Early"},
        {655, "Over Budget"},
        {656, "Project Summary"},
        {925, "Task Status: Increased Cost: % of Tasks"},
        {926, "Baseline Summary"},
        {1153, "Progress: Cost Baseline Late % (Target = 100%)"},
        {1154, "Target Summary"},
        {1381, "Progress: Cost Target Late % (Target Late = 100%)"},
        {1382, "Task Summary"},
        {1464, "Slippage Finish"},
        {1465, "Chart Data"},
        {1477, "Project Client"},
        {1478, "Backup Data File"},
        {1500, "Copy of %s"},
        {1501, "Project Title"},
        {1542, "Expended To Date"},
        {1543, "Task Field"},
        {1601, "Complete"},
        {1602, "Data Source Filter"},
        {1614, "Undefined"},
        {1615, "Equals"},
        {1628, "Does Not Contain"},
        {1629, "Default Template File"},
        {1648, "Tasks"},
        {1649, "Changed to: %s"},
        {1707, "Valid Range: %s..%s"},
        {1708, "Not Started"},
        {1720, "Finish Date is after Cut Off Date but % Complete = 100%"},
        {1721, "Create a new Data File."},
        {1858, "Shortcut: (Alt-P)"},
        {1859, "Open the %s Website."},
        {1875, "Shortcut: (Esc)"},
        {1876, "Select a Data File to open."},
        {1914, "Shortcut: (Esc)"},
        {1915, "The following Configuration Errors were found."},
        {1954, "Shortcuts: (Esc), (Alt-C)"},
        {1961, "Reset Form sizes and positions to their default values."},
        {2020, "Shortcut: (Esc)"},
        {2058, "Shortcut: (Esc)"},
        {2064, "Shortcut: (Alt-Y)"},
        {2065, "Purge the Most Recently Used Data File List."},
        {2186, "Close Dialogue."},
        {2187, "Enable to automatically resize the Form."},
        {2201, "Shortcuts: (Esc), (Alt-C)"},
        {2216, "Filter Details: %s"},
        {2267, "&Select"},
        {2268, "Do you wish to purge the Most Recently Used Data File List?"},
        {2304, "Options have been reset to their default values."},
        {2313, "The current operation has been cancelled by the user."},
        {2349, "It may have been deleted, moved, renamed, or is no longer accessible."},
        {2350, "Unable to initialise Application Data."},
        {2362, "Unable to initialise XL."},
        {2363, "%s Index is invalid."},
        {2366, "Details: %s"},
        {2367, "Undefined"},
        {2488, "Please re-install %s to resolve this issue."},
        {2489, "Not Installed"},
        {2501, "Unable to verify if the Office Compatibility Pack is installed."},
        {2502, "Not Installed"},
        {2574, "Index Value: %d."},
        // Trailing blanks of the source are gone; a trailing colon stays.
        {711, "Baseline %"},
        {981, "Baseline Early %"},
        {1209, "Target Early %"},
        {1728, "Shortcut:"},
        // Single ellipsis character in some progress lines, doubled percent signs in others.
        {536, "Calculating Baseline Man Power for Day: %d of %d…"},
        {590, "Calculating Target Late Man Power for Day: %d of %d…"},
        {542, "Calculating Baseline Early %% Histogram Man Hours (Baseline = 100%%) for Day: %d of %d..."},
        {15, "Initialising TOV Definitions..."},
        {1635, "Quillon"},
        {2224, "Data Files (*.%s; *.%s)|*.%0:s;*.%1:s"},
        {2264, "MS Excel Files (*.%s; *.%s)|*.%0:s; *.%1:s"},
        {2567, "If MS Excel %s is not activated, please activate MS Excel %0:s."},
    };
    kltest::ModalRecorder rec;
    // The expected text is decoded as UTF-8 because ids 536 and 590 end in a single ellipsis
    // character, which is more than one byte in the source.
    for (const auto& c : cases)
        EXPECT_EQ(getUIT(c.id), QString::fromUtf8(c.text)) << "id " << c.id;
    // No box means that no id in the list fell outside the table.
    EXPECT_TRUE(rec.plainBoxes.empty());
}

// An id that moves into one of these gaps makes this test fail, so a new text that takes an unused
// id needs the list adjusted.
TEST(EnglishTableTest, UnlistedIdsAreEmpty)
{
    // Gaps inside groups (87, 89, 91 between the Home tab file names; the even
    // ids 794 to 804 and the odd ids 1047 to 1057 between date captions) and whole
    // unused runs.
    const int ids[] = {0,    2,    6,    29,   34,   37,   63,   87,   89,   91,   184,  413,  436,
                       461,  478,  794,  796,  804,  1047, 1057, 1275, 1285, 1490, 1495, 1955, 1960,
                       2021, 2057, 2113, 2123, 2202, 2215, 2305, 2312, 2329, 2333, 2353, 2436, 2461};
    // The empty text alone would not prove much: an id beyond UIL_MaxId gives one too, but also a
    // box. The recorder shows that these ids are valid and merely unused.
    kltest::ModalRecorder rec;
    for (int id : ids)
        EXPECT_EQ(getUIT(id), QString()) << "id " << id;
    EXPECT_TRUE(rec.plainBoxes.empty());
}

// The first set is compared with literal texts and the copies with the first set, so changing only
// one of the copies fails here.
TEST(EnglishTableTest, RepeatedLinesAreIdentical)
{
    // The index error box lines and the details line stand under several ids.
    EXPECT_EQ(getUIT(2363), "%s Index is invalid.");
    EXPECT_EQ(getUIT(2364), "Valid Range: %d to %d.");
    EXPECT_EQ(getUIT(2365), "Index Value: %d.");
    // The three copies keep the order of the originals: 2572 matches 2363, 2573 matches 2364 and
    // 2574 matches 2365.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(getUIT(2572 + k), getUIT(2363 + k)) << "id " << 2572 + k;
    EXPECT_EQ(getUIT(2366), "Details: %s");
    EXPECT_EQ(getUIT(2490), getUIT(2366));
    EXPECT_EQ(getUIT(2564), getUIT(2366));
}

TEST(EnglishTableTest, LegalLinesNameProductAndMaker)
{
    // Format raises when a text asks for more arguments than it gets, so this also shows that the
    // line needs no argument beyond the years.
    const QString about = Format(getUIT(1486), {"2024-2026"});
    EXPECT_TRUE(about.contains("2024-2026"));
    EXPECT_TRUE(about.contains("Kelo TOV Vyn"));
    EXPECT_TRUE(about.contains("Ulvetta"));
    const QString legal1 = Format(getUIT(1487), {"2024-2026"});
    EXPECT_TRUE(legal1.contains("2024-2026"));
    EXPECT_TRUE(legal1.contains("Ulvetta"));
    EXPECT_FALSE(getUIT(1488).isEmpty());
    // Unlike the two lines before it, 1488 is read without arguments, so no percent sign may stand
    // in it.
    EXPECT_FALSE(getUIT(1488).contains('%'));
}

// Every text that carries a placeholder must be accepted by the formatter with
// arguments of the kinds it names; a malformed placeholder would fail at run time.
TEST(EnglishTableTest, EveryFormatIsAcceptedByTheFormatter)
{
    // The doubled percent sign has to be the first alternative: it consumes both characters, so
    // that in "%%d" the second one is not taken as the start of a %d. Group 1 holds an explicit
    // argument index and group 2 the kind letter. A lone percent sign, as in "% of Tasks", does
    // not match.
    static const QRegularExpression placeholder(QStringLiteral("%%|%(?:(\\d+):)?-?\\d*(?:\\.\\d+)?([sdn])"));
    int formats = 0;
    // Runs over all ids, unused ones included; their empty texts have no placeholder and are
    // passed over below.
    for (int id = 1; id <= UIL_MaxId; ++id) {
        const QString text = getUIT(id);
        // Maps an argument position to its kind. Being ordered, it gives the highest position used
        // through its last entry.
        std::map<int, char> kinds;
        // The position that the next placeholder without an index of its own will take.
        int next = 0;
        for (auto it = placeholder.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(0) == "%%")
                continue;
            // An explicit index moves the counter, and later placeholders count on from there. In
            // id 2224 the two plain %s take positions 0 and 1, then %0:s goes back to 0 and %1:s
            // names 1 again, so two arguments are enough for four placeholders.
            if (!m.captured(1).isEmpty())
                next = m.captured(1).toInt();
            kinds[next++] = m.captured(2).at(0).toLatin1();
        }
        // Texts whose only percent signs are doubled or alone also end here, so they are not tried
        // with Format.
        if (kinds.empty())
            continue;
        ++formats;
        std::vector<FmtArg> args;
        // Arguments are found by position, so the list has to reach the highest index even if a
        // lower one is not named. Such a gap is filled with a text.
        for (int i = 0; i <= kinds.rbegin()->first; ++i) {
            // The count comes first because reading a missing key with the square brackets would
            // add it to the map.
            const char kind = kinds.count(i) ? kinds[i] : 's';
            // The type has to fit the letter: Format raises when %d is given a text.
            if (kind == 'd')
                args.emplace_back(7);
            else if (kind == 'n')
                args.emplace_back(1234.5);
            else
                args.emplace_back("x");
        }
        // Declared outside the macro so that the result can still be examined after it. If Format
        // throws, it stays empty and only the check for the exception reports the failure.
        QString out;
        EXPECT_NO_THROW(out = Format(text, args)) << "id " << id << ": " << text.toStdString();
        EXPECT_FALSE(out.contains("%s") || out.contains("%d")) << "id " << id;
    }
    // Keeps the test from passing without having tried anything, as it would with an empty table.
    EXPECT_GT(formats, 0);
}

// Filling a table sets every id, so a text left over from before becomes empty.
TEST(EnglishTableTest, InitFillsEveryIdOfTheTable)
{
    TklUILs fresh;
    // One stale text goes under an unused id and one under a used id: the first has to become
    // empty, the second has to be replaced.
    fresh.getItems(0)->setUIT(87, "stale");
    fresh.getItems(0)->setUIT(15, "stale");
    kltest::ModalRecorder rec;
    {
        // The shared catalogue comes back even when filling fails.
        kltest::ScopedGlobal swap(objUILs, &fresh);
        // The filling reaches the local catalogue only through objUILs, so the call must stay
        // inside the scope of the swap. Outside it, the shared table would be written and the
        // stale texts would remain.
        InitUIL_EN(0);
    }
    EXPECT_TRUE(rec.plainBoxes.empty());
    const TklUIL* t = fresh.getItems(0);
    EXPECT_EQ(t->Name(), "English");
    EXPECT_EQ(t->getUIT(87), QString());
    EXPECT_EQ(t->getUIT(15), "Initialising TOV Definitions...");
    // Id 0 is the lowest valid index and carries no text.
    EXPECT_EQ(t->getUIT(0), QString());
    EXPECT_EQ(t->getUIT(2574), "Index Value: %d.");
    EXPECT_EQ(t->getUIT(2578), "Its last used row is row %d: please clear any cells below the last Task.");
    EXPECT_EQ(t->getUIT(2579), "Unable to adjust row heights in the %s in the %s.");
    EXPECT_EQ(t->getUIT(2582), "Unable to anchor the charts to the %s in the %s.");
    EXPECT_EQ(t->getUIT(2585), "... (the rest of this text is left out)");
    EXPECT_EQ(t->getUIT(2587), "This program was refused memory: the memory limit of this session, %d MB of "
                               "address space for each program (ulimit -v), was reached.");
    // Tied to the constant, not to a number, so when UIL_MaxId grows this line looks at the new
    // last id and its text has to be updated.
    EXPECT_EQ(t->getUIT(UIL_MaxId), "This program was refused memory: the memory limit of this session, %d MB of "
                                    "data for each program (ulimit -d), was reached.");
}

} // namespace
