// Task extraction, the data source filter, the filter preview and the
// imports: the operators and their joining on their own, and whole runs
// against workbooks read through a real LibreOffice.
#include "engine/klDSFEval.h"
#include "tests/engine/test_Engine_Support.h"

using namespace klengtest;

// Checks how tasks are filtered, previewed and imported. The first tests call the operator,
// joining and distinct value functions directly with small tables. The TaskRuns tests then write a
// workbook, map its columns, call Require, add criteria and start an entry point of process.
// Results are read back from the recorded preview, the task table, the caches of the definition
// and the logs. The logs are created before the step they watch, and several tests end by checking
// that no child process is left running.
TEST(DSFOperators, CompareDisplayedTextsByCharacterCode)
{
    using namespace FilterOp;
    // Each row reads as cell, operator, value. Case is folded before comparing, which is why "abc"
    // passes as less than or equal to "ABC" although its character codes are higher. Dates compare
    // as text too: "01-Feb-2014" is less than "15-Jan-2014" because 0 sorts before 1. The blank
    // tests ignore the value, and an empty value passes the starts, ends and contains tests.
    const struct {
        std::uint8_t op;
        const char* cell;
        const char* value;
        bool passes;
    } cases[] = {
        {Equals, "ABC", "abc", true},
        {Equals, " abc", "abc", false}, // nothing is trimmed
        {DoesNotEqual, " abc", "abc", true},
        {IsGreaterThan, "10", "9", false}, // text order: "10" sorts before "9"
        {IsLessThan, "10", "9", true},
        {IsLessThanOrEqualTo, "abc", "ABC", true},
        {IsGreaterThanOrEqualTo, "b", "A", true},
        {IsLessThan, "01-Feb-2014", "15-Jan-2014", true}, // dates as displayed
        {IsBlank, "", "x", true},
        {IsBlank, " ", "", false}, // a blank is not empty
        {IsNotBlank, " ", "", true},
        {StartsWith, "Foundation", "FOUND", true},
        {StartsWith, "Fo", "Found", false},
        {StartsWith, "anything", "", true},
        {DoesNotStartWith, "Foundation", "tion", true},
        {EndsWith, "Foundation", "TION", true},
        {EndsWith, "x", "", true},
        {DoesNotEndWith, "Foundation", "tion", false},
        {Contains, "Foundation", "DAT", true},
        {Contains, "anything", "", true},
        {DoesNotContain, "Foundation", "xyz", true},
        {Equals, "ÄBC", "äbc", false}, // only a..z are folded
        {Equals, "Straße", "STRASSE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DSFCriterionPasses(c.op, QString::fromUtf8(c.cell), QString::fromUtf8(c.value)), c.passes)
            << int(c.op) << " '" << c.cell << "' '" << c.value << "'";
}

TEST(DSFOperators, AndBindsTighterThanOr)
{
    // The flag at a position tells how that result joins the one before it. A false flag closes
    // the running AND group and opens the next, and the task passes when one group is wholly true.
    // Flags true, true, false, true thus split four results into the first two and the last two.
    const struct {
        std::vector<bool> results, andFlags;
        bool passes;
    } cases[] = {
        {{true, false, true, true}, {true, true, false, true}, true},   // (T and F) or (T and T)
        {{true, false, false, true}, {true, true, false, true}, false}, // (T and F) or (F and T)
        {{false, true, true, false}, {true, false, true, true}, false}, // F or (T and T and F)
        {{false, true, true, true}, {true, false, true, true}, true},   // F or (T and T and T)
        {{true}, {false}, true},                                        // the first join is ignored
        {{false}, {true}, false},
        {{}, {}, true}, // no criteria: every task passes
    };
    for (const auto& c : cases)
        EXPECT_EQ(DSFCombine(c.results, c.andFlags), c.passes);
}

TEST(DistinctValuesTest, KeepFirstSpellingAndSumCounts)
{
    // Element 0 is the unused slot of a list counted from 1, so its empty text must not be
    // counted. The empty texts that count are those at 5 and 7.
    const std::vector<QString> values{"", "Alpha", "alpha", "Beta", "ALPHA", "", " ", ""};
    int progress = 0;
    const TklDistinctValues d = DistinctValues(values, [&](int i) { progress = i; });
    // The callback receives the index reached, and the last one is 7, the final element.
    EXPECT_EQ(progress, 7);
    // Values stand in order of first appearance under their first spelling: "Alpha" collects
    // elements 1, 2 and 4. A single blank at 6 is a value of its own, apart from the empty text.
    EXPECT_EQ(d.Values, (std::vector<QString>{"", "Alpha", "Beta", "", " "}));
    EXPECT_EQ(d.Counts, (std::vector<int>{0, 3, 1, 2, 1}));
}

// ---------------------------------------------------------------------------
// Runs against LibreOffice
// ---------------------------------------------------------------------------

class TaskRuns : public EngineTest {
protected:
    // The window object passes to process, while the vector it fills stays with the test, so the
    // previews can be read after the run.
    void SetUp() override
    {
        EngineTest::SetUp();
        process->setWindowsUI(std::make_unique<PreviewUI>(&previews));
    }
    // Column letters of map row Row.
    void Map(int Row, const char* Letters) { td->DSM()->getItems(Row)->setTaskFld(QString::fromLatin1(Letters)); }
    // Add answers the index of the new item, which is then filled in. And joins the criterion to
    // the one before it and has no effect on the first. Without a description, the preview heads
    // the criterion's column with the bracketed letters instead. Adding a criterion also switches
    // the filter on.
    void AddCriterion(bool And, const char* Letters, std::uint8_t Op, const QString& Value, const char* Desc = "")
    {
        TklDSF& dsf = *td->DSF();
        dsf.setEnabled(true);
        TklDSFx& x = *dsf.getItems(dsf.Add());
        x.setAndFlag(And);
        x.setTaskFld(QString::fromLatin1(Letters));
        x.setTaskFldDesc(QString::fromLatin1(Desc));
        x.setFilterOperator(Op);
        x.setTaskFldValue(Value);
    }
    // Baseline dates in C and D, Baseline cost in F; ID A, name B.
    void BaselineWithCost()
    {
        td->SCO()->setGenerateBL(true);
        td->SCO()->setGraphCost(true);
        Map(DSMRow::TaskID, "A");
        Map(DSMRow::TaskName, "B");
        Map(DSMRow::BLStart, "C");
        Map(DSMRow::BLFinish, "D");
        Map(DSMRow::BLCost, "F");
        // Tests that switch on another series or map more rows afterwards call Require again.
        Require();
    }
    void MakeTasks(const Sheet& Tasks) { WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")), {Tasks}); }
    // The cells of preview column Col (1-based), rows 1..n.
    QStringList Column(int Col) const
    {
        // The column number counts from 1 but Cols from 0. Cells keeps an unused element 0, so the
        // copy starts one further on. A preview must have been filled before, as back() on an
        // empty vector is undefined.
        const TklPreviewCol& c = previews.back().Cols[static_cast<size_t>(Col - 1)];
        return QStringList(c.Cells.begin() + 1, c.Cells.end());
    }
    // Gains an entry with each preview filled, the newest last.
    std::vector<TklDSFPreviewData> previews;
};

TEST_F(TaskRuns, EveryRowIsReadWithItsDisplayedTexts)
{
    // With the header in row 1, the tasks take rows 2 to 5. The empty braces make row 3 a row
    // without any cell, which still counts as a task.
    Sheet tasks{QStringLiteral("Tasks"),
                {{T("ID"), T("Name"), T("Start"), T("Finish"), T("Done"), T("Cost"), T("Keep")},
                 {T("T1"), T(QStringLiteral("Dig 挖")), Cell::Date("2014-01-06"), Cell::Date("2014-01-10"),
                  Cell::Pct(0.5), Cell::Money(1234.5), T("")},
                 {},
                 {T("T3"), T(QStringLiteral("Ünïcødé ☃ Ωμέγα")), Cell::Date("2014-02-01"), Cell::Date("2014-02-05"),
                  Cell::Pct(1), Cell::Money(10), T("")},
                 {T("T4"), T("Hidden row"), Cell::Date("2014-03-03"), Cell::Date("2014-03-07"), Cell::Pct(0.25),
                  Cell::Num(7), T("keep")}},
                {5},
                {7}};
    MakeTasks(tasks);
    BaselineWithCost();
    td->SCO()->setGenerateACT(true);
    Map(DSMRow::Start, "C");
    Map(DSMRow::Finish, "D");
    Map(DSMRow::Cost, "F");
    Map(DSMRow::PctComplete, "E");
    Require();
    // The criteria join as "Done is 50%" or "G is KEEP". T1 passes by the first, T4 by the second
    // with its case folded, and the empty row passes untested. T3 shows 100% and fails, so three
    // tasks match and one does not.
    AddCriterion(true, "E", FilterOp::Equals, QStringLiteral("50%"), "Done");
    AddCriterion(false, "G", FilterOp::Equals, QStringLiteral("KEEP"));
    DialogLog log;
    ASSERT_TRUE(process->DSFPreview(1));
    EXPECT_TRUE(log.Shown.empty());
    EXPECT_TRUE(tds->PreviewDSFLoaded());
    ASSERT_EQ(previews.size(), 1u);
    const TklDSFPreviewData& d = previews.back();
    EXPECT_EQ(d.TotalTasks, " 4 ");
    // A count of zero is shown as a dash, and texts carry a blank on either side.
    EXPECT_EQ(d.IgnoredTasks, " - ");
    EXPECT_EQ(d.TasksNEFilter, " 1 ");
    EXPECT_EQ(d.TasksNEFilterFontColor, clRed);
    EXPECT_EQ(d.TasksEQFilter, " 3 ");
    // Row, result, 2 criteria, ID, name, then the required rows in map order:
    // Baseline start, finish, cost, start, finish, cost, % complete.
    ASSERT_EQ(d.Cols.size(), 13u);
    EXPECT_EQ(Column(1), (QStringList{" 2 ", " 3 ", " 4 ", " 5 "}));
    EXPECT_EQ(Column(2), (QStringList{"  ", "  ", " <> Filter ", "  "}));
    // Rows counts from 1 like the cells, so element 3 is T3, the task that failed.
    EXPECT_EQ(d.Rows[3].ResultBackColor, clRed);
    EXPECT_EQ(d.Cols[2].Header, " Done ");
    EXPECT_EQ(d.Cols[3].Header, " [G] ");
    EXPECT_EQ(d.Cols[2].HeaderFontColor, clBlue);
    // A criterion's column shows the text of the cell as the worksheet displays it, which is what
    // the filter compares. Column 13 shows the same cells in the preview's own format, 50.00% for
    // 50%, so a criterion copied from there would not match.
    EXPECT_EQ(Column(3), (QStringList{" 50% ", "  ", " 100% ", " 25% "}));
    EXPECT_EQ(Column(4), (QStringList{"  ", "  ", "  ", " keep "}));
    EXPECT_EQ(Column(5), (QStringList{" T1 ", "  ", " T3 ", " T4 "}));
    EXPECT_EQ(Column(6), (QStringList{QStringLiteral(" Dig 挖 "), "  ", QStringLiteral(" Ünïcødé ☃ Ωμέγα "),
                                      " Hidden row "}));
    EXPECT_EQ(Column(7), (QStringList{" 06-Jan-2014 ", "  ", " 01-Feb-2014 ", " 03-Mar-2014 "}));
    EXPECT_EQ(Column(9), (QStringList{" 1,234.50 ", "  ", " 10.00 ", " 7.00 "}));
    // Element 8 is column 9, the Baseline cost, and element 6 is column 7, the Baseline start.
    EXPECT_EQ(d.Cols[8].HorAlign, haRight);
    EXPECT_EQ(d.Cols[6].HorAlign, haLeft);
    EXPECT_EQ(Column(13), (QStringList{" 50.00% ", "  ", " 100.00% ", " 25.00% "}));
    EXPECT_EQ(d.Cols[12].Header, td->DSM()->getItems(DSMRow::PctComplete)->Caption());
    EXPECT_EQ(LiveChildren(), 0);
}

TEST_F(TaskRuns, TenRowsTwoEmptyEightFailing)
{
    Sheet tasks{QStringLiteral("Tasks"), {{T("ID"), T("Name"), T("Start"), T("Finish")}}, {}, {}};
    // Tasks 4 and 7 get an ID and nothing else. The ID does not keep a task from being empty.
    for (int i = 1; i <= 10; ++i)
        tasks.Rows.push_back(i == 4 || i == 7 ? std::vector<Cell>{T(QStringLiteral("E%1").arg(i))}
                                              : std::vector<Cell>{T(QStringLiteral("T%1").arg(i)), T("x"),
                                                                  Cell::Date("2014-01-06"), Cell::Date("2014-01-07")});
    MakeTasks(tasks);
    td->SCO()->setGenerateBL(true);
    Map(DSMRow::TaskID, "A");
    Map(DSMRow::BLStart, "C");
    Map(DSMRow::BLFinish, "D");
    Require();
    // The eight full tasks hold "x" in column B and fail. The two empty ones would fail as well if
    // they were tested, so the count of two below shows that they pass without a test.
    AddCriterion(true, "B", FilterOp::Equals, QStringLiteral("nothing"));
    DialogLog log;
    ASSERT_TRUE(process->DSFPreview(1));
    EXPECT_TRUE(log.Shown.empty()); // empty rows pass, so not every task is excluded
    EXPECT_EQ(process->Tasks().TaskCount, 10);
    EXPECT_EQ(process->Tasks().EQFilterTaskCount, 2);
    EXPECT_EQ(process->Tasks().NEFilterTaskCount, 8);
    EXPECT_EQ(process->Tasks().ProcessedTaskCount, 2);
    EXPECT_EQ(Column(2)[3], "  "); // row 5, the first empty task (its ID is filled)

    // A Preview goes on past the filter: the empty tasks pass.
    DialogLog preview;
    // The same data succeeds as a filter preview and fails here, because this run goes on to need
    // valid tasks.
    EXPECT_FALSE(process->PreviewTD(1));
    ASSERT_EQ(preview.IDs(), QStringList{"UP002"});
    // It stops at the series: no task left is valid in the Baseline.
    EXPECT_TRUE(preview.Shown[0].Lines.last().contains("Unable to extract any valid Tasks"));
}

TEST_F(TaskRuns, FilterExcludingEveryTaskFailsARunButNotThePreview)
{
    MakeWorkbooks();
    BaselineWithCost();
    // No task ID begins with Z, so this criterion excludes the whole table.
    AddCriterion(true, "A", FilterOp::StartsWith, QStringLiteral("Z"), "ID");
    {
        // The inner block ends this log before the next one is created, which keeps the messages
        // of the two calls apart.
        DialogLog log;
        EXPECT_FALSE(process->PreviewTD(1));
        ASSERT_EQ(log.IDs(), QStringList{"UP002"});
        EXPECT_TRUE(log.Shown[0].Lines.last().startsWith(
            "Details: Unable to extract any valid Tasks from the Data Source File that match the Filter Criteria."));
        EXPECT_TRUE(log.Shown[0].Lines.last().contains("Filter Details: Enabled, (ID [A]"));
    }
    DialogLog log;
    // For the filter preview an empty match is a notice, not a failure: it answers true and still
    // fills the window.
    EXPECT_TRUE(process->DSFPreview(1));
    ASSERT_EQ(log.IDs(), QStringList{"UP045"});
    EXPECT_EQ(log.Shown[0].Lines.first(),
              "The Data Source File does not contain any Tasks that match the Filter Criteria.");
    EXPECT_EQ(previews.back().TasksEQFilter, " - ");
}

TEST_F(TaskRuns, NoTaskRowsFailsWithItsMessage)
{
    // The worksheet has its header row and nothing below it.
    MakeTasks({QStringLiteral("Tasks"), {{T("ID"), T("Name")}}, {}, {}});
    BaselineWithCost();
    DialogLog log;
    EXPECT_FALSE(process->PreviewTD(1));
    ASSERT_EQ(log.IDs(), QStringList{"UP002"});
    EXPECT_EQ(log.Shown[0].Lines.last(), "Details: The Task Worksheet does not contain any Tasks.\r\n\r\n"
                                         "Task Worksheet: Tasks\r\n\r\nPlease select a valid Task Worksheet.");
    // The office must be gone after a failed run too.
    EXPECT_EQ(LiveChildren(), 0);
}

TEST_F(TaskRuns, ImportsFillTheCachesOfTheActiveDefinition)
{
    Sheet tasks{QStringLiteral("Tasks"), {{T("ID"), T("Kind")}}, {}, {}};
    // Three spellings of one word, an empty text and "Beta" give five tasks but three distinct
    // values.
    for (const char* v : {"Alpha", "alpha", "", "ALPHA", "Beta"})
        tasks.Rows.push_back({T("x"), T(QString::fromLatin1(v))});
    WorkbookMaker::Get().Make(dir.file(QStringLiteral("tasks.xlsx")),
                              {tasks, {QStringLiteral("Other"), {{T("y")}}, {}, {}}});
    const QString path = dir.file(QStringLiteral("tasks.xlsx"));
    DialogLog log;
    ASSERT_TRUE(process->ExtractWSNames(*td, "Data Source File", path, QString(), 1));
    EXPECT_EQ(td->getWSL_Count(1), 2);
    EXPECT_EQ(td->getWSL_WS(1, 2), "Other");
    EXPECT_TRUE(td->getWSL_Loaded(1));

    ASSERT_TRUE(process->ExtractTaskFlds(*td, "Data Source File", path, QString(), "Task Worksheet", "Tasks",
                                            "Header Row", 1));
    EXPECT_EQ(td->FL_Count(), 2);
    EXPECT_EQ(td->getFL_TaskFldDesc(2), "Kind");

    // The import below fills value list 1, so that list has to exist first.
    td->setVL_Count(1);
    ASSERT_TRUE(process->ExtractTaskFldValues(*td, "Data Source File", path, QString(), "Task Worksheet", "Tasks",
                                                 "B", 1, "Header Row", 1));
    // The order is that of first appearance: "Alpha" with its three spellings, then the empty
    // text, then "Beta". Their counts 3, 1 and 1 add up to the five tasks.
    ASSERT_EQ(td->getVL_TaskFldValCount(1), 3);
    EXPECT_EQ(td->getVL_TaskFldValue(1, 1), "Alpha");
    EXPECT_EQ(td->getVL_TaskFldValTaskCount(1, 1), 3);
    EXPECT_EQ(td->getVL_TaskFldValue(1, 2), "");
    EXPECT_EQ(td->getVL_TaskFldValue(1, 3), "Beta");
    EXPECT_EQ(td->getVL_TaskFldValTaskCount(1, 3), 1);
    EXPECT_EQ(td->VL_TaskCount(), 5);
    EXPECT_TRUE(td->getVL_Loaded(1));
    // The log stays in use below, so it has to be empty here for the single id expected there.
    EXPECT_TRUE(log.Shown.empty());

    // A missing worksheet fails the import and resets the cache.
    EXPECT_FALSE(process->ExtractTaskFldValues(*td, "Data Source File", path, QString(), "Task Worksheet", "Nowhere",
                                                  "B", 1, "Header Row", 1));
    ASSERT_EQ(log.IDs(), QStringList{"UP042"});
    EXPECT_EQ(log.Shown[0].Lines.last(), ""); // the details line is followed by an empty line
    // The list was loaded by the import above, so this can only be the failed import's doing.
    EXPECT_FALSE(td->getVL_Loaded(1));
    EXPECT_EQ(LiveChildren(), 0);
}

// The reading step on its own: the task table a run works on.
TEST_F(TaskRuns, TaskTableHoldsTextsNumbersAndEmptyTasks)
{
    // T1 is complete and gives its cost as text. T2 has an ID and a name, but blanks or empty
    // texts elsewhere. T3 has a start that is no date and a cost that is no number.
    MakeTasks({QStringLiteral("Tasks"),
               {{T("ID"), T("Name"), T("Start"), T("Finish"), T("Done"), T("Cost")},
                {T("T1"), T("a"), Cell::Date("2014-01-06"), Cell::Date("2014-01-10"), Cell::Pct(0.5), T("1,234.50")},
                {T("T2"), T("b"), T("  "), T(""), T(""), T("")},
                {T("T3"), T("c"), T("soon"), Cell::Date("2014-01-10"), Cell::Num(0.25), T("none")}},
               {},
               {}});
    BaselineWithCost();
    td->SCO()->setGenerateEarlyBL(true); // rows 5 and 6 read an empty column
    td->SCO()->setGenerateACT(true);
    Map(DSMRow::Start, "C");
    Map(DSMRow::Finish, "D");
    Map(DSMRow::PctComplete, "E");
    Map(DSMRow::Cost, "F");
    Map(DSMRow::BLEarlyStart, "H");
    Map(DSMRow::BLEarlyFinish, "H");
    Require();
    // The test takes the steps of a run by hand: the snapshot of the definition first, then the
    // office, then the reading, and the filter last because it works on the table just read.
    process->InitRun(1);
    Progress()->show();
    xl->OpenXL(false);
    DialogLog log;
    ProgressLog progress;
    process->ReadTasks();
    process->ApplyDSF(true);
    EXPECT_EQ(LiveChildren(), 0); // the reading step quits the office
    const TklTaskTable& t = process->Tasks();
    ASSERT_EQ(t.TaskCount, 3);
    // The lists of the table count from 1, with element 0 unused. Task 1 stands in worksheet row
    // 2, below the header.
    EXPECT_EQ(t.TaskRows, (std::vector<int>{0, 2, 3, 4}));
    // T2 is empty although its start cell holds two blanks, so blanks alone do not count as data.
    // T3 is not empty: an unreadable text is still data.
    EXPECT_EQ(t.EmptyTask, (std::vector<char>{0, 0, 1, 0}));
    // The text "1,234.50" is read as 1234.5. Both the empty cost and the text "none" become 0, so
    // a zero here does not tell which it was.
    EXPECT_EQ(t.BLCostValues, (std::vector<double>{0, 1234.5, 0, 0}));
    EXPECT_EQ(t.PctCompleteValues, (std::vector<double>{0, 0.5, 0, 0.25}));
    // A start that is no date is kept as it was typed and does not stop the reading.
    EXPECT_EQ(t.TaskFldTexts[DSMRow::BLStart][3], "soon");
    EXPECT_TRUE(IsDateText(t.TaskFldTexts[DSMRow::BLStart][1]));
    EXPECT_TRUE(t.DSFValues.empty()); // the filter is disabled
    EXPECT_EQ(t.NEFilterTaskCount, 0);
    // With the filter off, all three tasks count as matching, the empty one among them.
    EXPECT_EQ(t.EQFilterTaskCount, 3);
    EXPECT_EQ(t.ProcessedTaskCount, 3);
    // The empty task is invalid in every generated series and shows no data
    // there, though its ID is filled.
    EXPECT_EQ(t.TaskIDsFmt[2], "T2");
    for (TklSeries s : {srBL, srEarlyBL, srACT})
        EXPECT_EQ(t.SeriesInvalidCount[s], 1) << s;
    // A series that is not generated counts no invalid tasks, even for an empty task.
    EXPECT_EQ(t.SeriesInvalidCount[srLateBL], 0);
    const TklTaskStatusRow& empty = t.TaskStatus[2];
    EXPECT_EQ(empty[1], tsfvtUndefined);
    EXPECT_EQ(empty[4], tsfvtNoData); // Baseline Early
    EXPECT_EQ(empty[5], tsfvtNoData); // Baseline
    EXPECT_EQ(empty[6], tsfvtNA);     // Baseline Late is not generated
    EXPECT_EQ(empty[7], tsfvtNoData); // Actual
    EXPECT_EQ(empty[11], tsfvtUndefined);
    EXPECT_EQ(empty[17], tsfvtUndefined);
    EXPECT_EQ(t.TaskStatus[1][2], tsfvtData);
    // Task 1 has Baseline dates, yet its Baseline status is not data at this point: the test has
    // read and filtered the tasks but not validated any series.
    EXPECT_EQ(t.TaskStatus[1][5], tsfvtNA);
    // Open, initialise, the map's columns, close, quit.
    EXPECT_EQ(progress.Steps, 5);
    // Nine equals the eleven mapped rows less ID and name: five for the Baseline and Baseline
    // Early, and four for the Actual series. Rows that share a column, such as the two reading H,
    // count separately.
    EXPECT_TRUE(progress.Lines.filter("Extracting Data Source Map Task Field Values: 9 of 9... Complete.").size() == 1)
        << progress.Lines.join("\n").toStdString();
    process->FreeRunArrays();
    // Freeing empties the table itself, so the reference t above shows nothing of the run from
    // here on.
    EXPECT_TRUE(process->Tasks().TaskRows.empty());
}

// The fixed plans equal the steps the entry points list.
TEST_F(TaskRuns, FixedPlansMatchTheListedSteps)
{
    MakeWorkbooks();
    BaselineWithCost();
    AddCriterion(true, "A", FilterOp::IsNotBlank, QString());
    const QString path = dir.file(QStringLiteral("tasks.xlsx"));
    // The last case imports into value list 1, which has to exist before it runs.
    td->setVL_Count(1);
    const struct {
        const char* name;
        // The lambdas capture path by reference, so they must be called while this test's locals
        // exist, as the loop below does.
        std::function<bool()> run;
        int steps;
    } cases[] = {
        {"filter preview", [this] { return process->DSFPreview(1); }, 9},
        {"worksheet names", [&] { return process->ExtractWSNames(*td, "Data Source File", path, QString(), 1); }, 5},
        {"task fields",
         [&] {
             return process->ExtractTaskFlds(*td, "Data Source File", path, QString(), "Task Worksheet", "Tasks", "", 1);
         },
         7},
        {"field values",
         [&] {
             return process->ExtractTaskFldValues(*td, "Data Source File", path, QString(), "Task Worksheet", "Tasks",
                                                     "A", 1, "", 1);
         },
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLog log;
        // Each case gets new logs, so its numbers do not add to those of the case before.
        ProgressLog progress;
        EXPECT_TRUE(c.run());
        // Total is the number of steps planned and Steps the number taken. Both are checked, so a
        // step added to an entry point without a change to its plan fails here, and so does a plan
        // that is longer than the run.
        EXPECT_EQ(progress.Total, c.steps);
        EXPECT_EQ(progress.Steps, c.steps);
        EXPECT_TRUE(log.Shown.empty());
    }
}

TEST_F(TaskRuns, CancelAtAnyStepOfTheValueImportResetsTheValueLists)
{
    Sheet tasks{QStringLiteral("Tasks"), {{T("ID"), T("Kind")}}, {}, {}};
    // The remainder by 7 spreads the 400 tasks over seven distinct values, "Kind 0" to "Kind 6".
    for (int i = 0; i < 400; ++i)
        tasks.Rows.push_back({T("x"), T(QStringLiteral("Kind %1").arg(i % 7))});
    MakeTasks(tasks);
    const QString path = dir.file(QStringLiteral("tasks.xlsx"));
    td->setVL_Count(1);
    const QStringList expected{"Unable to import Task Field Values from the Data Source File.", "", getUIT(2313), ""};
    // Eight is the number of steps the test above expects of the field value import, so each step
    // is cancelled once. If that plan grows, this limit has to grow with it.
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        td->setVL_Count(1);
        // The list is marked as loaded before each round, so that finding it unloaded afterwards
        // proves the reset.
        td->setVL_Loaded(1, true);
        // Has to be set before the import starts, and anew for each round with the next step.
        CancelAtStep(step);
        DialogLog log;
        EXPECT_FALSE(process->ExtractTaskFldValues(*td, "Data Source File", path, QString(), "Task Worksheet", "Tasks",
                                                      "B", 1, "", 1));
        ASSERT_EQ(log.IDs(), QStringList{"UP041"});
        EXPECT_EQ(log.Shown[0].Lines, expected);
        EXPECT_FALSE(td->getVL_Loaded(1));
        // Whichever step was cancelled, the office may not be left running, including the steps in
        // which it is opened or closed.
        EXPECT_EQ(LiveChildren(), 0);
    }
    // Takes the cancelling off again once the last round is done.
    NoCancelHook();
}
