// The series stages on task tables made by hand: validation per series, the
// availability check, the cut-off date, the day axis and the date preview.
#include "tests/engine/test_Series_Support.h"

using namespace klengtest;


// ---------------------------------------------------------------------------
// Validation
// ---------------------------------------------------------------------------

TEST_F(SeriesTest, BaselineDatesAreValidatedWithTheirReasons)
{
    // Days count both ends, so 1 to 31 March 2020 makes 31. The time of day is dropped before
    // counting, so 18:00 on 1 March to 06:00 on 2 March makes 2 days although it lasts 12 hours.
    const struct {
        const char* name;
        QString start, finish;
        bool valid;
        // Compared for the valid cases alone; the 0 of a rejected case is a filler.
        int days;
        // The reasons for the start come before those for the finish, joined by a comma and a
        // space; a task without errors has an empty text.
        const char* errors;
    } cases[] = {
        {"one day", "2020-03-01", "2020-03-01", true, 1, ""},
        {"inclusive days", "2020-03-01", "2020-03-31", true, 31, ""},
        {"finish before start", "2020-03-02", "2020-03-01", false, 0,
         "Baseline Finish Date (Before Baseline Start Date)"},
        {"undefined and invalid", "", "no date", false, 0,
         "Baseline Start Date (Undefined), Baseline Finish Date (Invalid)"},
        {"blanks are not undefined", "   ", "", false, 0,
         "Baseline Start Date (Invalid), Baseline Finish Date (Undefined)"},
        {"two characters are never a date", "12", "2020-03-01", false, 0, "Baseline Start Date (Invalid)"},
        {"day 0", "1899-12-30", "2020-03-01", false, 0, "Baseline Finish Date (Before Baseline Start Date)"},
        {"time of day alone", "10:30", "2020-03-01", false, 0, "Baseline Finish Date (Before Baseline Start Date)"},
        {"a date in 1800", "1800-01-01", "1800-01-02", true, 2, ""},
        {"a time of day is dropped", "2020-03-01 18:00", "2020-03-02 06:00", true, 2, ""},
    };
    Options({&TklSCO::setGenerateBL});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One task of 30 man hours, so that the spread per day can be checked below: over 31 days
        // it is 30 / 31.
        Run({{c.start, c.finish, 30}});
        EXPECT_EQ(Valid(srBL, 1), c.valid);
        EXPECT_EQ(Errors(1), QString::fromUtf8(c.errors));
        EXPECT_EQ(Sum(srBL).ValidCount, c.valid ? 1 : 0);
        EXPECT_EQ(Sum(srBL).InvalidCount, c.valid ? 0 : 1);
        // The second index is the status column: 5 follows the outcome of the Baseline here, while
        // the Actual test further down reads 7.
        EXPECT_EQ(process->Tasks().TaskStatus[1][5], c.valid ? tsfvtData : tsfvtInvalid);
        if (c.valid) {
            EXPECT_EQ(Entry(srBL, 1).Days, c.days);
            EXPECT_EQ(Entry(srBL, 1).MHPerDay, 30.0 / c.days);
        }
    }
}

TEST_F(SeriesTest, ListsAndSummaryOfOneSeries)
{
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL}, true, true);
    // The values of a task go by position: start, finish, man hours, cost, % Complete, whether the
    // row is blank, whether it passes the filter, and last the texts that replace single fields by
    // their source map row. Tasks are numbered from 1 in this order, so task 4 is the one with 90
    // of cost and task 5 the one with the bad start.
    Run({{"2020-03-05", "2020-03-09", 50, 10},
         {"2020-03-01", "2020-03-02", 0, 0, 0, false, false}, // not passing the filter
         {"", "", 0, 0, 0, true},                              // a blank row
         {"2020-03-03", "2020-03-20", 0, 90},
         {"bad", "2020-03-20", 8, 8, 0, false, true,
          {{DSMRow::BLEarlyStart, "2020-01-01"}, {DSMRow::BLEarlyFinish, "2019-12-31"}}}});
    const TklSeriesSummary& s = Sum(srBL);
    // Tasks 1 and 4. Task 2 does not pass the filter and counts neither as valid nor as invalid.
    EXPECT_EQ(s.ValidCount, 2);
    EXPECT_EQ(s.InvalidCount, 2); // the blank row and task 5
    EXPECT_EQ(s.WarningCount, 1);
    // Task 2 starts earlier, on 1 March, but a task outside the filter must not widen the span.
    EXPECT_EQ(s.EarliestStart, Day("2020-03-03"));
    EXPECT_EQ(s.LatestFinish, Day("2020-03-20"));
    // Entries are packed: they number the valid tasks of a series and not the rows, so entry 2 is
    // task 4. Valid(), Errors() and Warnings() take the task number instead.
    EXPECT_EQ(Entry(srBL, 2).StartDate, Day("2020-03-03"));
    // A cost of 90 over 3 to 20 March, 18 days with both ends, is 5 a day.
    EXPECT_EQ(Entry(srBL, 2).CostPerDay, 5.0);
    // Entries beyond the valid ones hold today.
    EXPECT_EQ(Entry(srBL, 3).StartDate, process->Run().Today);
    EXPECT_EQ(Entry(srBL, 3).MH, 0);
    EXPECT_FALSE(Valid(srBL, 2));
    EXPECT_EQ(process->Tasks().TaskStatus[2][5], tsfvtNA);
    // Task 4 has a cost but no man hours. Baseline and its early variant both warn about that, yet
    // the text appears once, while each of the two series counts its own warning.
    EXPECT_EQ(Warnings(4), QStringLiteral("Baseline Man Hours = 0"));
    EXPECT_EQ(process->Tasks().TaskStatus[4][5], tsfvtWarning);
    EXPECT_EQ(process->Tasks().TaskStatus[4][4], tsfvtWarning);
    // The early dates of task 5 are reversed, its Baseline start is no date.
    EXPECT_EQ(Errors(5), QStringLiteral("Baseline Start Date (Invalid), Baseline Early Finish Date (Before "
                                        "Baseline Early Start Date)"));
    EXPECT_EQ(Sum(srEarlyBL).WarningCount, 1);
    // Series not generated stay untouched.
    EXPECT_EQ(Sum(srACT).ValidCount, 0);
    // A series that is not generated keeps 0 here, unlike a generated one without valid tasks,
    // whose dates become today.
    EXPECT_EQ(Sum(srACT).EarliestStart, 0);
}

// With no valid task there is no earliest or latest date to take, so both ends fall back to the
// run's today. Code that combines the spans of several series has to leave such a series out, or
// today would get into the range.
TEST_F(SeriesTest, ASeriesWithoutValidTasksSpansToday)
{
    Options({&TklSCO::setGenerateBL});
    Run({{"", ""}});
    EXPECT_EQ(Sum(srBL).EarliestStart, process->Run().Today);
    EXPECT_EQ(Sum(srBL).LatestFinish, process->Run().Today);
}

// % Complete must lie between 0 and 1 for Actual. Target needs it only when the man hours are
// those expended to date, because the total is then worked out from it: 50 hours at 0.25 make 200.
// With task totals the hours are taken as they are, so 1.2 is rejected by Actual and still
// accepted by Target.
TEST_F(SeriesTest, PercentCompleteAndQuantityRules)
{
    const struct {
        const char* name;
        bool toDate;
        double mh, pct;
        bool actValid, tgtValid;
        // The total man hours expected in both series. Nothing done makes the total 0 instead of a
        // division by zero, and that 0 brings the man hours warning as well as the one about the
        // cut-off date.
        double actMH;
        const char* errors;
        const char* warnings;
    } cases[] = {
        {"above 1", false, 10, 1.2, false, true, 0, "% Complete (Invalid)", ""},
        {"below 0 expended", true, 10, -0.1, false, false, 0, "% Complete (Invalid)", ""},
        {"expended to date", true, 50, 0.25, true, true, 200, "", ""},
        {"expended with nothing done", true, 50, 0, true, true, 0, "",
         "Man Hours = 0, Start Date is before Cut Off Date but % Complete = 0%"},
        {"task total", false, 50, 0.25, true, true, 50, "", ""},
    };
    Options({&TklSCO::setGenerateACT, &TklSCO::setGenerateTGT});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td->SCO()->setMHQty(c.toDate ? QtyExpendedToDate : QtyTaskTotal);
        // Starts before the cut-off date (10 Mar) and finishes after it.
        Run({{"2020-03-01", "2020-03-31", c.mh, 0, c.pct}});
        EXPECT_EQ(Valid(srACT, 1), c.actValid);
        EXPECT_EQ(Valid(srTGT, 1), c.tgtValid);
        EXPECT_EQ(Errors(1), QString::fromUtf8(c.errors));
        EXPECT_EQ(Warnings(1), QString::fromUtf8(c.warnings));
        if (c.actValid) {
            EXPECT_EQ(Entry(srACT, 1).MH, c.actMH);
            EXPECT_EQ(Entry(srACT, 1).PctComplete, c.pct);
            EXPECT_EQ(Entry(srACT, 1).MHPerDay, 0); // set after the cut-off date
            // Target is spread over the whole task at once, 1 to 31 March: 200 hours make 200 / 31
            // a day.
            EXPECT_EQ(Entry(srTGT, 1).MHPerDay, c.actMH / 31);
            EXPECT_EQ(process->Series().TaskMH[1], c.actMH);
        }
        // The rejected Actual task counts once in each series that rejects it.
        EXPECT_EQ(Sum(srACT).InvalidCount, c.actValid ? 0 : 1);
        // In the first case Actual counts the task as invalid and Target does not; in the second
        // both count it.
        EXPECT_EQ(Sum(srTGT).InvalidCount, c.tgtValid ? 0 : 1);
    }
}

// The comparisons with the cut-off date are strict: a task that starts or finishes on 10 March
// itself raises no warning, whereas 9 or 11 March can. The start is checked against 0% and the
// finish against 100%, each on its own, so one task can collect two warnings.
TEST_F(SeriesTest, ActualWarnsAgainstTheCutOffDate)
{
    const struct {
        const char* name;
        QString start, finish;
        double pct;
        const char* warnings;
    } cases[] = {
        {"started, nothing done", "2020-03-01", "2020-03-20", 0,
         "Start Date is before Cut Off Date but % Complete = 0%"},
        {"not started, something done", "2020-03-11", "2020-03-20", 0.5,
         "Start Date is after Cut Off Date but % Complete <> 0%"},
        {"finished, not complete", "2020-03-01", "2020-03-09", 0.5,
         "Finish Date is before Cut Off Date but % Complete <> 100%"},
        {"not finished, complete", "2020-03-01", "2020-03-11", 1,
         "Finish Date is after Cut Off Date but % Complete = 100%"},
        {"starts on the cut-off date", "2020-03-10", "2020-03-20", 0, ""},
        {"finishes on the cut-off date", "2020-03-01", "2020-03-10", 1, ""},
        {"not started and complete", "2020-03-11", "2020-03-20", 1,
         "Start Date is after Cut Off Date but % Complete <> 0%, Finish Date is after Cut Off Date but % Complete = "
         "100%"},
    };
    Options({&TklSCO::setGenerateACT});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 10 man hours keep the warning about zero hours out of the expected texts.
        Run({{c.start, c.finish, 10, 0, c.pct}});
        EXPECT_EQ(Warnings(1), QString::fromUtf8(c.warnings));
        // The count is of tasks, not of reasons: the last case lists two warnings and still counts
        // 1.
        EXPECT_EQ(Sum(srACT).WarningCount, *c.warnings ? 1 : 0);
        EXPECT_EQ(process->Tasks().TaskStatus[1][7], *c.warnings ? tsfvtWarning : tsfvtData);
    }
}

// Actual and Target read the same start, finish and man hours, so both find the same fault in a
// task. The text of the task names it once, but each series counts it in its own summary.
TEST_F(SeriesTest, SharedFieldsListTheirEntriesOnce)
{
    Options({&TklSCO::setGenerateACT, &TklSCO::setGenerateTGT});
    // The second task has started and is half done at the cut-off date, and finishes after it, so
    // no date warning joins the one about its man hours.
    Run({{"", "2020-03-20", 0, 0, 0.5}, {"2020-03-01", "2020-03-20", 0, 0, 0.5}});
    EXPECT_EQ(Errors(1), QStringLiteral("Start Date (Undefined)"));
    EXPECT_EQ(Warnings(2), QStringLiteral("Man Hours = 0"));
    EXPECT_EQ(Sum(srACT).WarningCount, 1);
    EXPECT_EQ(Sum(srTGT).WarningCount, 1);
    EXPECT_EQ(Sum(srACT).InvalidCount, 1);
    EXPECT_EQ(Sum(srTGT).InvalidCount, 1);
}

TEST_F(SeriesTest, TargetWithoutActualReadsNoPercentComplete)
{
    // Without Actual the % Complete column is not read: every task has 0.
    Options({&TklSCO::setGenerateTGT, &TklSCO::setGenerateLateTGT});
    // Expended hours are turned into a total by way of % Complete. With 0 for every task the 40
    // hours become 0, which gives a warning and not an error, and both Target series stay valid.
    td->SCO()->setMHQty(QtyExpendedToDate);
    Run({{"2020-03-01", "2020-03-20", 40, 0, 0}});
    EXPECT_TRUE(Valid(srTGT, 1));
    EXPECT_TRUE(Valid(srLateTGT, 1));
    EXPECT_EQ(Entry(srTGT, 1).MH, 0);
    EXPECT_EQ(Warnings(1), QStringLiteral("Man Hours = 0"));
}

// An entry is compared with the whole entries of the list, not with parts of them: "A" is still
// added beside "AA" or "A (B)". Where only the case differs, the spelling already in the list
// stays.
TEST_F(SeriesTest, JoiningRuleIgnoresCase)
{
    const struct {
        const char* list;
        const char* entry;
        const char* result;
    } cases[] = {{"", "A (B)", "A (B)"},
                 {"A (B)", "a (b)", "A (B)"},
                 {"X, A (B)", "A (B)", "X, A (B)"},
                 {"A (B), X", "A", "A (B), X, A"},
                 {"AA", "A", "AA, A"}};
    for (const auto& c : cases)
        EXPECT_EQ(AddListEntry(QString::fromLatin1(c.list), QString::fromLatin1(c.entry)),
                  QString::fromLatin1(c.result))
            << c.list << " + " << c.entry;
}

// ---------------------------------------------------------------------------
// Series availability
// ---------------------------------------------------------------------------

TEST_F(SeriesTest, SeriesWithoutValidTasksAreReported)
{
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
             &TklSCO::setGenerateACT});
    // Baseline valid, its variants not, Actual valid.
    Run({{"2020-03-01", "2020-03-05", 1, 0, 0.5, false, true,
          {{DSMRow::BLEarlyStart, "x"}, {DSMRow::BLLateStart, ""}}}});
    DialogLog log;
    // As long as one generated series has valid tasks, the missing ones are reported in a dialog
    // and the run can go on; with none at all the same call throws, as the next test shows.
    process->CheckSeriesAvailable(getUIT(1648));
    ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP009")});
    // Each missing series adds two lines and an empty one, in the order of the series, and the
    // advice closes the message once.
    EXPECT_EQ(log.Shown[0].Lines,
              (QStringList{"Unable to generate Baseline Early Data.",
                           "No Tasks containing valid Baseline Early Data were found.", "",
                           "Unable to generate Baseline Late Data.",
                           "No Tasks containing valid Baseline Late Data were found.", "",
                           "Please check the Data Source Map and Data Source Filter are correct."}));

    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT});
    Run({{"2020-03-01", "2020-03-05", 1, 0, 2}}); // Actual rejects its % Complete
    // The same log stays open for the second check; without clearing it the IDs would still begin
    // with the first message.
    log.Shown.clear();
    process->CheckSeriesAvailable(getUIT(1648));
    ASSERT_EQ(log.IDs(), QStringList{QStringLiteral("UP010")});
    EXPECT_EQ(log.Shown[0].Lines.first(), QStringLiteral("Unable to generate Actual Data."));
}

// The failure is an exception and not a dialog. It covers tasks without valid dates as well as a
// run with no series switched on, and its text takes the caller's word for what was sought, then
// ends with the path of the data file.
TEST_F(SeriesTest, NoSeriesWithValidTasksFailsTheRun)
{
    const struct {
        const char* items;
        bool anySeries;
    } cases[] = {{"Tasks", true}, {"Dates", true}, {"Tasks", false}};
    for (const auto& c : cases) {
        if (c.anySeries)
            Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT});
        else
            Options({});
        Run({{"", ""}});
        DialogLog log;
        try {
            process->CheckSeriesAvailable(QString::fromLatin1(c.items));
            // This records a failure without throwing, so the catch below does not see it and the
            // remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, QStringLiteral("Unable to extract any valid %1 from the Data Source File.\r\n\r\n"
                                                "Please check the Data Source File, and/or Data Source Map.\r\n\r\n")
                                         .arg(QString::fromLatin1(c.items))
                                     + dir.file(QStringLiteral("tasks.xlsx")));
        }
        EXPECT_TRUE(log.Shown.empty());
    }
}

// ---------------------------------------------------------------------------
// Cut-off date
// ---------------------------------------------------------------------------

TEST_F(SeriesTest, CutOffDateMovesIntoTheData)
{
    // A cut-off date outside the data moves to the nearer end of the range, and the message names
    // the field that set that end. Where Baseline and its early variant both start on 6 January,
    // Baseline's reason is given. Target late sets the end when it finishes last: 31 July against
    // 30 June. A date on the first or last day stays.
    const struct {
        const char* name;
        std::initializer_list<void (TklSCO::*)(bool)> on;
        double cutOff;
        std::vector<TaskIn> tasks;
        double moved;
        // Empty when the date stays; the checks below then expect no dialog, no change to the
        // file's modified flag and no update of the picker.
        const char* id;
        const char* reason;
    } cases[] = {
        {"before the baseline", {&TklSCO::setGenerateBL}, Day("2020-01-01"),
         {{"2020-01-06", "2020-06-30"}}, Day("2020-01-06"), "UP014",
         "The Cut Off Date is before the earliest Task Baseline Start Date."},
        {"baseline named after its early variant", {&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL},
         Day("2020-01-01"), {{"2020-01-06", "2020-06-30", 0, 0, 0, false, true, {{DSMRow::BLEarlyFinish, "2020-05-01"}}}},
         Day("2020-01-06"), "UP014", "The Cut Off Date is before the earliest Task Baseline Start Date."},
        {"after the target late finish",
         {&TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT, &TklSCO::setGenerateLateTGT}, Day("2021-01-01"),
         {{"2020-01-06", "2020-06-30", 0, 0, 0, false, true, {{DSMRow::LateFinish, "2020-07-31"}}}}, Day("2020-07-31"),
         "UP025",
         "The Cut Off Date is after the latest Task Late Finish Date."},
        // A task valid only in Target (its % Complete) finishes last; the range ends with Actual.
        {"target left out beside actual", {&TklSCO::setGenerateACT, &TklSCO::setGenerateTGT}, Day("2021-01-01"),
         {{"2020-01-06", "2020-06-30", 0, 0, 0.5}, {"2020-01-06", "2020-09-30", 0, 0, 7}}, Day("2020-06-30"),
         "UP023", "The Cut Off Date is after the latest Task Finish Date."},
        // Actual without any valid task: Target alone gives the range.
        {"target alone when actual has nothing", {&TklSCO::setGenerateACT, &TklSCO::setGenerateTGT},
         Day("2020-01-01"), {{"2020-01-06", "2020-09-30", 0, 0, 7}}, Day("2020-01-06"), "UP017",
         "The Cut Off Date is before the earliest Task Start Date."},
        {"on the first day", {&TklSCO::setGenerateBL}, Day("2020-01-06"), {{"2020-01-06", "2020-06-30"}},
         Day("2020-01-06"), "", ""},
        {"on the last day", {&TklSCO::setGenerateBL}, Day("2020-06-30"), {{"2020-01-06", "2020-06-30"}},
         Day("2020-06-30"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options(c.on);
        td->SCO()->setCutOffDate(c.cutOff);
        // The flag and the picker's dates outlast a case, so both are cleared here to show only
        // what the move does.
        df.setModified(false);
        pickerDates.clear();
        Run(c.tasks);
        DialogLog log;
        ProgressLog progress;
        // For a date already in the range the move still carries that date, with an empty message
        // ID, so the ID tells whether anything changes.
        const TklCutOffMove move = process->CutOffMove();
        EXPECT_EQ(move.Date, c.moved);
        EXPECT_EQ(move.MsgID, QString::fromLatin1(c.id));
        process->ApplyCutOffMove(process->ValidateCutOffDate());
        // The move has to reach both the run's own copy and the option it came from; otherwise the
        // run and the settings would disagree about the date.
        EXPECT_EQ(process->Run().CutOffDate, c.moved);
        EXPECT_EQ(td->SCO()->CutOffDate(), c.moved);
        if (*c.id) {
            ASSERT_EQ(log.IDs(), QStringList{QString::fromLatin1(c.id)});
            const QString change = QStringLiteral("The Cut Off Date has been changed from: [%1] to: [%2].")
                                       .arg(DayText(c.cutOff), DayText(c.moved));
            EXPECT_EQ(log.Shown[0].Lines, (QStringList{QString::fromUtf8(c.reason), "", change}));
            EXPECT_TRUE(df.Modified());
            EXPECT_EQ(pickerDates, std::vector<double>{c.moved});
            EXPECT_TRUE(progress.Lines.join("\n").contains(
                QStringLiteral("Cut Off Date changed from: [%1] to [%2]").arg(DayText(c.cutOff), DayText(c.moved))));
        } else {
            EXPECT_TRUE(log.Shown.empty());
            EXPECT_FALSE(df.Modified());
            EXPECT_TRUE(pickerDates.empty());
        }
    }
}

TEST_F(SeriesTest, MovedCutOffDateIsReportedInTheProgressWindow)
{
    Options({&TklSCO::setGenerateBL});
    td->SCO()->setCutOffDate(Day("2020-01-01"));
    Run({{"2020-01-06", "2020-06-30"}});
    DialogLog log;
    ProgressLog progress;
    process->SetLineFormats(20);
    process->ApplyCutOffMove(process->ValidateCutOffDate());
    // The rule is as long as the sentence of the dialog, with "has been" and the closing full
    // stop, and not as long as the shorter progress line it encloses.
    const QString rule(QStringLiteral("The Cut Off Date has been changed from: [01-Jan-2020] to: [06-Jan-2020].").size(),
                       QLatin1Char('='));
    // Only the last four lines are compared: the step itself, then the change between its two
    // rules.
    EXPECT_EQ(progress.Lines.mid(progress.Lines.size() - 4),
              (QStringList{QStringLiteral(" [03] Validating Cut Off Date... Complete. "),
                           QStringLiteral(" [--] %1 ").arg(rule),
                           QStringLiteral(" [--] Cut Off Date changed from: [01-Jan-2020] to [06-Jan-2020] "),
                           QStringLiteral(" [--] %1 ").arg(rule)}));
    EXPECT_EQ(statusRefreshes, 1);
}

// Up to the cut-off date Actual holds the work done, spread over the days from the start to that
// date. A task total of 100 at 0.4 gives 40 over 1 to 10 March, 4 a day. The same 100 expended to
// date gives 10 a day, and a total of 100 / 0.4 = 250.
TEST_F(SeriesTest, ActualTasksAreCutAtTheCutOffDate)
{
    const struct {
        const char* name;
        bool toDate;
        QString start;
        double finish;
        int days;
        double perDay;
    } cases[] = {
        {"task total", false, "2020-03-01", Day("2020-03-10"), 10, 4},
        {"expended to date", true, "2020-03-01", Day("2020-03-10"), 10, 10},
        {"starts after the cut-off date", false, "2020-03-11", Day("2020-03-10"), 0, 0},
    };
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td->SCO()->setMHQty(c.toDate ? QtyExpendedToDate : QtyTaskTotal);
        td->SCO()->setCutOffDate(Day("2020-03-10"));
        // A Baseline task keeps the cut-off date inside the data.
        Run({{c.start, "2020-03-31", 100, 0, 0.4}, {"2020-03-01", "2020-03-31", 1, 0, 0, false, true}});
        DialogLog log;
        process->ApplyCutOffMove(process->ValidateCutOffDate());
        const TklValidTask& e = Entry(srACT, 1);
        EXPECT_EQ(e.FinishDate, c.finish);
        EXPECT_EQ(e.Days, c.days);
        EXPECT_EQ(e.MHPerDay, c.perDay);
        if (c.toDate) {
            EXPECT_EQ(e.MH, 250);
        }
        // Days times hours per day must give back the work done, 40 or 100. A task starting on 11
        // March has 0 days and 0 a day, although its finish is set to 10 March, before its start.
        EXPECT_EQ(e.MHPerDay * e.Days, c.days ? (c.toDate ? 100 : 40) : 0);
        // The summary keeps the finish of the validation.
        EXPECT_EQ(Sum(srACT).LatestFinish, Day("2020-03-31"));
    }
}

TEST_F(SeriesTest, DurationsAroundTheCutOffDate)
{
    // The cut-off day itself counts as passed. Of the 10 days from 1 to 10 January, a cut-off on
    // the 5th leaves 5 and one on the 1st leaves 9. The 20th lies after the data, so it first
    // moves to the 10th and leaves none.
    const struct {
        const char* cutOff;
        int duration, toCutOff, remaining;
    } cases[] = {{"2020-01-05", 10, 5, 5}, {"2020-01-20", 10, 10, 0}, {"2020-01-01", 10, 1, 9}};
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutOff);
        td->SCO()->setCutOffDate(Day(c.cutOff));
        // The early variant ends earlier; durations are per series.
        Run({{"2020-01-01", "2020-01-10", 0, 0, 0, false, true, {{DSMRow::BLEarlyFinish, "2020-01-04"}}}});
        DialogLog log;
        process->ApplyCutOffMove(process->ValidateCutOffDate());
        EXPECT_EQ(Sum(srBL).DurationDays, c.duration);
        EXPECT_EQ(Sum(srBL).DaysToCutOff, c.toCutOff);
        EXPECT_EQ(Sum(srBL).DaysRemaining, c.remaining);
        // From 1 to 4 January, whatever the cut-off date. The days to the cut-off may not exceed
        // this length: a cut-off on the 5th would otherwise count 5 days in a series of 4.
        EXPECT_EQ(Sum(srEarlyBL).DurationDays, 4);
        EXPECT_LE(Sum(srEarlyBL).DaysToCutOff, 4);
    }
}

// ---------------------------------------------------------------------------
// Day axis
// ---------------------------------------------------------------------------

TEST_F(SeriesTest, DayAxisCoversEveryGeneratedSeriesWithTasks)
{
    // The axis runs from the earliest start to the latest finish, both included: 6 January to 31
    // August 2020 is 239 days. Generated series without valid tasks are left out, since their
    // summary holds today. Unlike the range for the cut-off date, Target counts here even beside
    // Actual: the second task, rejected by Actual for its % Complete of 3, takes the axis on to 10
    // March.
    const struct {
        const char* name;
        std::initializer_list<void (TklSCO::*)(bool)> on;
        std::vector<TaskIn> tasks;
        const char* first;
        const char* last;
        int days;
    } cases[] = {
        {"one day", {&TklSCO::setGenerateBL}, {{"2020-03-01", "2020-03-01"}}, "2020-03-01", "2020-03-01", 1},
        {"baseline and actual", {&TklSCO::setGenerateBL, &TklSCO::setGenerateACT},
         {{"2020-01-06", "2020-06-30", 0, 0, 0.5, false, true,
           {{DSMRow::Start, "2020-02-01"}, {DSMRow::Finish, "2020-08-31"}}}},
         "2020-01-06", "2020-08-31", 239},
        {"baseline without tasks", {&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateACT},
         {{"2020-02-01", "2020-02-10", 0, 0, 0.5, false, true, {{DSMRow::BLStart, "bad"}}}}, "2020-02-01",
         "2020-02-10", 10},
        {"target late without target early",
         {&TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT, &TklSCO::setGenerateLateTGT},
         {{"2020-02-01", "2020-02-10", 0, 0, 0, false, true,
           {{DSMRow::EarlyStart, ""}, {DSMRow::LateStart, "2020-01-20"}, {DSMRow::LateFinish, "2020-02-20"}}}},
         "2020-01-20", "2020-02-20", 32},
        {"target beside actual", {&TklSCO::setGenerateACT, &TklSCO::setGenerateTGT},
         {{"2020-02-01", "2020-02-10", 0, 0, 0.5}, {"2020-02-01", "2020-03-10", 0, 0, 3}}, "2020-02-01",
         "2020-03-10", 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options(c.on);
        Run(c.tasks);
        process->BuildDayAxis();
        const TklSeriesState& s = process->Series();
        EXPECT_EQ(s.FirstDay, Day(c.first));
        EXPECT_EQ(s.LastDay, Day(c.last));
        // A wrong count ends the test here, because the next lines use it as an index.
        ASSERT_EQ(s.DayCount, c.days);
        // The days are numbered from 1, so the last one sits at the day count itself.
        EXPECT_EQ(s.DayDates[1], Day(c.first));
        EXPECT_EQ(s.DayDates[c.days], Day(c.last));
        EXPECT_EQ(s.Chart.Days(), c.days);
        // The last column on the last day: the chart data must reach its far corner and start out
        // as 0.
        EXPECT_EQ(s.Chart.at(ChartColCount, c.days), 0);
    }
}

// ---------------------------------------------------------------------------
// Date preview
// ---------------------------------------------------------------------------

TEST_F(SeriesTest, DatePreviewRowsAndCutOffStatus)
{
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT});
    td->SCO()->setCutOffDate(Day("2021-01-01"));
    // Actual rejects the % Complete: no valid Actual task.
    Run({{"2020-01-06", "2020-06-30", 0, 0, 5}});
    process->BuildDayAxis();
    const TklDatePreviewData d = process->PreviewDateData();
    // One row for each generated series, whether it has data or not, and one for the whole range.
    ASSERT_EQ(d.Rows.size(), 3u);
    EXPECT_EQ(d.Rows[0].GutterText, QStringLiteral(" Baseline "));
    EXPECT_EQ(d.Rows[0].Cells[0].Text, QStringLiteral("06-Jan-2020"));
    EXPECT_EQ(d.Rows[0].Cells[1].Text, QStringLiteral("30-Jun-2020"));
    EXPECT_EQ(d.Rows[0].Cells[2].Text, QStringLiteral("177"));
    EXPECT_TRUE(d.Rows[0].Cells[0].SelectButton);
    EXPECT_TRUE(d.Rows[0].Cells[0].CanSelect);
    EXPECT_EQ(d.Rows[0].Cells[0].HorAlign, haLeft);
    EXPECT_EQ(d.Rows[1].GutterText, QStringLiteral(" Actual "));
    for (const TklDatePreviewCell& c : d.Rows[1].Cells) {
        EXPECT_EQ(c.Text, QStringLiteral("No Data"));
        EXPECT_EQ(c.FontColor, clRed);
    }
    EXPECT_EQ(d.Rows[1].Cells[0].CellColor, clBtnFace);
    EXPECT_FALSE(d.Rows[1].Cells[1].CanSelect);
    EXPECT_FALSE(d.Rows[1].Cells[2].Styled);
    EXPECT_EQ(d.Rows[2].GutterText, QStringLiteral(" Valid Date Range "));
    // Equal to Baseline's 177 days, 6 January to 30 June: Actual has no valid task and adds
    // nothing to the range.
    EXPECT_EQ(d.Rows[2].Cells[2].Text, QStringLiteral("177"));
    EXPECT_EQ(d.Rows[2].Cells[0].FontColor, clBlue);
    EXPECT_EQ(d.Rows[2].Cells[2].FontColor, clWindowText);
    EXPECT_EQ(d.Rows[2].Cells[1].HorAlign, haCenter);
    // The preview leaves the cut-off date alone.
    EXPECT_EQ(d.CutOffDate, Day("2021-01-01"));

    // Text 377 stands for a date before the range, 376 for one inside it and 378 for one after it.
    // Both end days are inside, and the time of day does not matter: 30 June plus 0.75 is 18:00 on
    // the last day and still inside.
    const struct {
        double date;
        int text;
    } status[] = {{Day("2020-01-05"), 377}, {Day("2020-01-06"), 376}, {Day("2020-06-30") + 0.75, 376},
                  {Day("2020-07-01"), 378}};
    for (const auto& s : status)
        EXPECT_EQ(process->CutOffDateStatus(s.date), getUIT(s.text)) << s.date;
}

// The date preview against a real workbook: the rows of the window, its
// step lines, and a cut-off date before the data left alone.
TEST_F(SeriesTest, DatePreviewReadsValidatesAndFillsTheWindow)
{
    MakeWorkbooks();
    Options({&TklSCO::setGenerateBL, &TklSCO::setGenerateACT});
    // Baseline and Actual are mapped to the same date columns, C and D, so both series and the
    // whole range must show the same dates below.
    for (const auto& [row, letters] : std::vector<std::pair<int, const char*>>{{DSMRow::TaskID, "A"},
                                                                             {DSMRow::BLStart, "C"},
                                                                             {DSMRow::BLFinish, "D"},
                                                                             {DSMRow::Start, "C"},
                                                                             {DSMRow::Finish, "D"},
                                                                             {DSMRow::ManHours, "B"},
                                                                             {DSMRow::BLManHours, "B"},
                                                                             {DSMRow::PctComplete, "B"}})
        td->DSM()->getItems(row)->setTaskFld(QString::fromLatin1(letters));
    Require();
    // A year before the data: a full run would move this date to 6 January 2014, while the preview
    // has to leave it and show no message.
    td->SCO()->setCutOffDate(Day("2013-01-01"));
    DialogLog log;
    ProgressLog progress;
    ASSERT_TRUE(process->DatePreview(1));
    EXPECT_TRUE(log.Shown.empty());
    // The plan counts every step, the day axis included.
    EXPECT_EQ(progress.Total, 15);
    // The last line carries the number of the planned total, so no step was skipped or counted
    // twice.
    EXPECT_EQ(progress.Lines.last(), QStringLiteral(" [15] Populating Preview Date Form... Complete. "));
    ASSERT_EQ(preview.Rows.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(preview.Rows[r].Cells[0].Text, QStringLiteral("06-Jan-2014"));
        EXPECT_EQ(preview.Rows[r].Cells[1].Text, QStringLiteral("17-Jan-2014"));
        // 6 to 17 January with both ends is 12 days.
        EXPECT_EQ(preview.Rows[r].Cells[2].Text, QStringLiteral("12"));
    }
    EXPECT_EQ(preview.CutOffDate, Day("2013-01-01"));
    EXPECT_EQ(td->SCO()->CutOffDate(), Day("2013-01-01"));
    EXPECT_FALSE(df.Modified());
    // The date shown is still the one before the data, and the status is what tells the user so.
    EXPECT_EQ(process->CutOffDateStatus(preview.CutOffDate), getUIT(377));
    EXPECT_EQ(process->CutOffDateStatus(Day("2014-01-17")), getUIT(376));
    EXPECT_EQ(LiveChildren(), 0);
}
