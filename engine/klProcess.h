#pragma once
// The processing engine (objProcess): the entry points the main window and
// the dialogs call (preview and process of a TOV Definition, the date and
// filter previews, the three imports, the template file made from an output
// file), the progress line formats, the run snapshot, the workbook and output
// checks, the compute pipeline and the task table it fills.
//
// Every entry point runs in one frame (RunFrame): it plans its progress
// steps, shows the progress window, drives its own invisible spreadsheet
// program through the façade, and on success, cancel or failure closes the
// progress window, quits the spreadsheet program and frees the run's arrays;
// a cancel or a failure ends in the standard dialog with the entry point's
// message id, and the entry point answers false.
//
// Units: klProcess.cpp (frame, line formats, step plans, Preview, Process),
// klProcess_Checks.cpp (snapshot, workbook and output checks),
// klProcess_Compute.cpp (the pipeline), klProcess_Read.cpp (task table),
// klProcess_Filter.cpp (data source filter), klProcess_Import.cpp (imports),
// klProcess_Preview.cpp (filter preview), klProcess_Growth.cpp (growth and
// slippage), klProcess_Summary.cpp (report values), klProcess_SummaryGrids.cpp
// (the run summary grids), klProcess_Write.cpp (the output workbook writers),
// klProcess_Template.cpp (template file from an output file).
#include "engine/klGrowth.h"
#include "engine/klProcess_UI.h"
#include "engine/klRF.h"
#include "engine/klSeries.h"
#include "engine/klReportRows.h"
#include "engine/klTasks.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TklAD;
class TklDF;
class TklDV;
class TklTD;
class TklTDs;
class TklUP;
class TklXL;

// The report lists a run copies when it starts: the header and field items
// of the five report worksheets as made from their layouts. A list that is
// null stays empty in the run's copy.
struct TklReportLayouts {
    const TklRHs *RHs_PS = nullptr, *RHs_TS = nullptr, *RHs_BLS = nullptr, *RHs_TGTS = nullptr, *RHs_CD = nullptr;
    const TklRFs *RFs_PS = nullptr, *RFs_TS = nullptr, *RFs_BLS = nullptr, *RFs_TGTS = nullptr, *RFs_CD = nullptr;
};

// What the engine works with beyond its own state: the spreadsheet façade,
// the preferences, the application details, the validation object (whose
// workbook checks use the same façade), the TOV Definition list, the data
// file and the report lists the runs copy. The preferences, the
// application details and the data file may be null (the questions are then
// asked, the failure lines kept in a private list, and no data file is
// marked modified). The application details are the program's (objAD): the
// progress window and the file checks write their failure lines there too.
struct TklEngineContext {
    TklXL* XL = nullptr;
    TklUP* UP = nullptr;
    TklAD* AD = nullptr;
    TklDV* DV = nullptr;
    TklTDs* TDs = nullptr;
    TklDF* DF = nullptr;
    TklReportLayouts Layouts;
    // The program's objects as they stand now.
    static TklEngineContext Globals();
};

// A run's copies of the report lists: the header and field items of the five
// report worksheets as the start-up made them from their layouts. The run
// fills its values here, and its writers and the run summary grids read
// them here.
struct TklReportLists {
    TklRHs RHs_PS, RHs_TS, RHs_BLS, RHs_TGTS, RHs_CD;
    TklRFs RFs_PS, RFs_TS, RFs_BLS, RFs_TGTS, RFs_CD;
};

// What a run copies from its TOV Definition when it starts, with the labels
// that name its files and worksheets in progress lines and messages.
struct TklRunSnapshot {
    int TDIndex = 0;
    // The run's copy of its definition as it stood when the run started: the
    // options, the map, the filter rows, the project details and the files.
    // The stages read the definition here, never the live one.
    std::shared_ptr<const TklTD> Definition;
    // The data file that holds the definition (empty when none is open).
    QString DataFilePath;
    // The run's report lists.
    std::shared_ptr<TklReportLists> Reports;
    double Today = 0;      // whole day number
    double CutOffDate = 0; // whole day number
    bool GenerateBL = false, GenerateEarlyBL = false, GenerateLateBL = false;
    bool GenerateACT = false;
    bool GenerateTGT = false, GenerateEarlyTGT = false, GenerateLateTGT = false;
    bool GeneratePSC = false, GeneratePHG = false, GenerateTPD = false;
    bool GraphMH = false, GraphCost = false;
    std::uint8_t MHQty = 0, CostQty = 0;
    double MHPPPD = 0;

    QString DSF_Label, DSF_DrivePathFilenameExtn, DSF_OpenPassword;
    QString DSF_TaskWSLabel, DSF_TaskWS;
    QString TF_Label, TF_DrivePathFilenameExtn, TF_OpenPassword, TF_DrivePathLabel;
    QString TF_ProjectSummaryWSLabel, TF_ProjectSummaryWS;
    QString TF_TaskSummaryWSLabel, TF_TaskSummaryWS;
    QString TF_BaselineSummaryWSLabel, TF_BaselineSummaryWS;
    QString TF_TargetSummaryWSLabel, TF_TargetSummaryWS;
    QString TF_ChartDataWSLabel, TF_ChartDataWS;
    QString OF_Label, OF_DrivePathFilenameExtn, OF_DrivePathLabel, OF_DrivePath;
    QString OF_ProjectSummaryWSLabel, OF_ProjectSummaryWS;
    QString OF_TaskSummaryWSLabel, OF_TaskSummaryWS;
    QString OF_BaselineSummaryWSLabel, OF_BaselineSummaryWS;
    QString OF_TargetSummaryWSLabel, OF_TargetSummaryWS;
    QString OF_ChartDataWSLabel, OF_ChartDataWS;
    // The tasks the output's Task Summary can hold, from its first table
    // row to the last row of the output's format; 0 in runs that write no
    // output.
    int TaskRoom = 0;
};

// Where the cut-off date step moves the cut-off date: Date, with the reason
// text and message id when it differs from the run's cut-off date (Moved).
struct TklCutOffMove {
    double Date = 0;
    int ReasonID = 0;
    QString MsgID;
    bool Moved = false;
};

// The long texts of one report worksheet of which part will not print: the
// worksheet's label and name, and the texts' captions.
struct TklUnprintedTexts {
    QString WSLabel, WSName;
    QStringList Captions;
};

// What differs between the entry points in the common frame.
struct TklRunFrame {
    QStringList FirstLines;    // the report's opening lines (each followed by an empty line)
    QString CancelledID;       // message id of a cancel
    QString FailedID;          // message id of a failure
    int HintID = 0;            // hint of the Close button
    bool FreeArrays = true;    // entry points that take a definition index
    bool BlankAfterDetails = false;
    std::function<void()> ExtraCleanUp = {};
};

class TklProcess {
public:
    // Nothing beyond zeroed fields; the run arrays go with the object. The
    // engine made without a context works with the program's objects as they
    // stand at each use; one made with a context works with its objects only.
    TklProcess() = default;
    explicit TklProcess(const TklEngineContext& Context) : m_context(Context) {}
    ~TklProcess() = default;
    TklProcess(const TklProcess&) = delete;
    TklProcess& operator=(const TklProcess&) = delete;

    // --- Entry points (each answers success) --------------------------------
    bool PreviewTD(int TDIndex);
    bool ProcessTD(int TDIndex);
    bool DatePreview(int TDIndex);
    bool DSFPreview(int TDIndex);
    // The imports fill the caches of definition Into.
    // True when worksheet list List of Into holds a name.
    bool ExtractWSNames(TklTD& Into, const QString& FileLabel, const QString& Path, const QString& OpenPassword, int List);
    // True when the field list of Into holds a field.
    bool ExtractTaskFlds(TklTD& Into, const QString& FileLabel, const QString& Path, const QString& OpenPassword,
                         const QString& WSLabel, const QString& WSName, const QString& HeaderRowLabel,
                         int HeaderRow);
    // True when value list List of Into holds a value.
    bool ExtractTaskFldValues(TklTD& Into, const QString& FileLabel, const QString& Path, const QString& OpenPassword,
                              const QString& WSLabel, const QString& WSName, const QString& Col, int List,
                              const QString& HeaderRowLabel, int HeaderRow);
    bool CreateTF(int TDIndex, const QString& TFPath, const QString& OFPath, const QString& ProjectSummaryWS,
                  const QString& TaskSummaryWS, const QString& BaselineSummaryWS, const QString& TargetSummaryWS,
                  const QString& ChartDataWS);

    // --- Progress line formats ----------------------------------------------
    // Chooses the two line formats for an operation of StepCount steps, so
    // that numbered and unnumbered lines line up, and hands them to the
    // progress window.
    void SetLineFormats(int StepCount);
    // Format of a numbered line; its arguments are the step number and text.
    QString StepLineFormat() const { return m_stepLineFormat; }
    // Format of an unnumbered line; its one argument is the text.
    QString InfoLineFormat() const { return m_infoLineFormat; }

    // --- Step plans (from the run snapshot and the definition's filter) ------
    int PreviewStepCount();
    int ProcessStepCount();
    int DatePreviewStepCount();
    int DSFPreviewStepCount();

    // --- Run snapshot and workbook checks (klProcess_Checks.cpp) -------------
    void InitRun(int TDIndex);
    bool CheckFiles();
    bool CheckDSF();
    bool CheckTF();

    // --- Output folder and file checks (klProcess_Checks.cpp) ---------------
    bool CheckOFFolder();
    bool IsOFReadOnly();
    bool IsOFInUse();
    bool CheckOFOverwrite();
    bool CheckTFFolder(const QString& Path);
    bool IsTFReadOnly(const QString& Path);
    bool IsTFInUse(const QString& Path);
    bool CheckTFOverwrite(const QString& Path);
    // The check sequence on the output file: folder, read-only and in use;
    // then, at the start of a Process run (Initial), OFOverwriteConfirmed set
    // and the overwrite check, and before the save the overwrite check only
    // while OFOverwriteConfirmed is false. A refusal raises its message.
    void CheckOF(bool Initial);
    // The same four checks on a template file about to be written.
    void CheckTFFile(const QString& Path);

    // --- The compute pipeline (klProcess_Compute.cpp) -------------------------
    void Compute(bool Preview);
    // Task table (klProcess_Read.cpp).
    void ReadTasks();
    void ExtractDSMValues();
    void ExtractDSFValues();
    // Data source filter (klProcess_Filter.cpp).
    void ApplyDSF(bool RaiseNoMatch);
    // Filter preview data (klProcess_Preview.cpp).
    void FillDSFPreview();
    // Releases every per-run array.
    void FreeRunArrays();

    // --- Series stages (klProcess_Series.cpp) ---------------------------------
    // Sizes the series state for the task table and validates every
    // generated series in order.
    void ValidateSeriesTasks();
    // Validates the tasks of one series (only called for a generated one).
    void ValidateSeriesTasks(TklSeries Series);
    // The date cells of map row Row, read from its texts once when the
    // reading step did not fill them.
    const std::vector<TklDateCell>& DateCells(int Row);
    // Task Task's warning list with Warning added; the caller stores it.
    QString AddTaskWarning(int Task, const QString& Warning) const;
    // Task Task's error list with the entry of map row TaskFld and Reason
    // added; the caller stores it.
    QString AddTaskError(int Task, int TaskFld, const QString& Reason) const;
    // Warns about generated series without valid tasks; raises when none has one.
    void CheckSeriesAvailable(const QString& Items);
    // Where the run's cut-off date belongs, within the dates of the data.
    TklCutOffMove CutOffMove() const;
    // Moves the run's cut-off date into the data's dates, cuts the Actual
    // tasks at it and sets the durations; answers the move, which the caller
    // hands to ApplyCutOffMove.
    TklCutOffMove ValidateCutOffDate();
    // A moved cut-off date into the run's definition and both pickers of the
    // main window; the data file is marked modified (not saved).
    void ApplyCutOffMove(const TklCutOffMove& Move);
    // The day axis of every generated series with valid tasks and the chart
    // data matrix, every cell 0.
    void BuildDayAxis();
    // What the date preview window shows, and the window filled with it.
    TklDatePreviewData PreviewDateData() const;
    void FillPreviewDate();
    // The status text of a cut-off date against the last day axis.
    QString CutOffDateStatus(double Date) const;
    // --- Time-phased stages (klProcess_Daily.cpp) ------------------------------
    // The histograms, S curves and man power of one series, with its task
    // status counts and texts.
    void CalcDailySeries(TklSeries Series);
    // The percent S curves and the percent histograms.
    void CalcPSC();
    void CalcPHG();
    // The daily task progress counts.
    void CalcTaskProgress();
    // The statistics of one series.
    void CalcSeriesStats(TklSeries Series);
    // Each series' chart cells outside its span back to 0.
    void ClearChartDataOutsideSpans();
    // --- Growth and slippage (klProcess_Growth.cpp) -----------------------------
    // True when the Baseline and Actual or Target are generated.
    bool GrowthApplies() const;
    // The project's slippage, duration growth and quantity growth.
    void CalcProjectGrowth();
    // Every task's growth and slippage, the counts of tasks that grow, and
    // the task status columns 13 to 17.
    void CalcTaskGrowth();
    const TklProjectGrowth& Growth() const { return m_growth; }
    const TklTaskGrowth& TaskGrowth() const { return m_taskGrowth; }
    // --- Report values (klProcess_Summary.cpp) ---------------------------------
    // The Project Summary values, their status texts and their states.
    void PopulatePSData();
    void PopulatePSStatus();
    void FormatPSData();
    // The Task Summary head values.
    void PopulateTSData();
    // The Baseline and Target Summary values and their states.
    void PopulateBLSData();
    void FormatBLSData();
    void PopulateTGTSData();
    void FormatTGTSData();
    // The Chart Data head values.
    void PopulateCDData();
    // --- Run summary grids (klProcess_SummaryGrids.cpp) -------------------------
    // The title, the field item values and the Task Summary's per-task rows
    // into the four grids of the run summary window (from ReportRows).
    void FillSummaryGrids();
    // Their colours by value state and task status, the red figures, the
    // columns of the optional series, the column widths, and the Open Output
    // File button (hidden after a Preview).
    void FormatSummaryGrids(bool blnPreview);

    bool SeriesGenerated(TklSeries Series) const;
    // Generated and with at least one valid task.
    bool SeriesHasTasks(TklSeries Series) const;
    const TklSeriesState& Series() const { return m_series; }
    // --- Output workbook (klProcess_Write.cpp) ---------------------------------
    // A new invisible spreadsheet program with the template workbook opened
    // read-only, and the five report worksheets written into it; the Project
    // Summary worksheet is left active.
    void WriteReportWSs();
    // The output checks again, the workbook saved as the output file in the
    // format of its extension, closed, and the spreadsheet program quit.
    void SaveOF();
    // The writers of the report worksheets, each on the worksheet the frame
    // has just initialised.
    void InsertPSData();
    void FormatPSWS();
    void InsertBLSData();
    void FormatBLSWS();
    void InsertTGTSData();
    void FormatTGTSWS();
    void ClearTSWS();
    void InsertTSData();
    void FormatTSWS();
    void ClearCDWS();
    void InsertCDData();
    void FormatCDWS();
    // The Chart Data placeholders that the writer and the reset share.
    void InsertCDPlaceholders();
    void InsertCDPlaceholderDates(int FirstRow, int Rows = 2);
    // The texts of which part will not print (engine/klReportTexts.h), noted
    // as a worksheet is written, and the warning that tells them once the
    // output is saved.
    void NoteUnprintedTexts(const QString& WSLabel, const QString& WSName, const QStringList& Captions);
    void ShowUnprintedTexts();
    // Template file from an output file (klProcess_Template.cpp): every cell a
    // run writes emptied in its layout colours, the growing tables cut back.
    void ResetPSWS();
    void ResetTSWS();
    void ResetBLSWS();
    void ResetTGTSWS();
    void ResetCDWS();
    // What the Task Summary rows and the Chart Data columns show beyond the
    // task table; LinkReportRows points it at the run arrays.
    TklReportRows ReportRows;
    void LinkReportRows();
    // The report lists of the run.
    TklReportLists& Reports() const { return *m_run.Reports; }
    // The run state, for building a run by hand.
    TklRunSnapshot& RunState() { return m_run; }
    TklTaskTable& TaskTable() { return m_tasks; }
    TklSeriesState& SeriesState() { return m_series; }
    TklProjectGrowth& GrowthState() { return m_growth; }

    // --- What the engine works with ------------------------------------------------
    TklEngineContext Context() const;
    TklXL* XL() const { return Context().XL; }
    TklUP* UP() const { return Context().UP; }
    TklDV* DV() const { return Context().DV; }
    TklTDs* TDs() const { return Context().TDs; }
    TklDF* DF() const { return Context().DF; }

    // --- State ------------------------------------------------------------------
    const TklRunSnapshot& Run() const { return m_run; }
    const TklTaskTable& Tasks() const { return m_tasks; }
    bool OFOverwriteConfirmed = false;

    // The engine's seams into the main window and into the result windows;
    // null restores the default that does nothing.
    void setUI(std::unique_ptr<TklProcessUI> UI);
    TklProcessUI& UI() const;
    void setWindowsUI(std::unique_ptr<TklWindowsUI> UI);
    TklWindowsUI& WindowsUI() const;

    // The cancel poll: lets pending events run; a requested cancel is cleared
    // and raised as the silent abort.
    static void PollCancel();
    // Runs Work in the exception frame of a step: the cancel flag is cleared
    // on the way out with an exception, and the silent abort loses its message.
    static void Step(const std::function<void()>& Work);

private:
    // The common frame of the entry points; Work does frame steps 2 to 5.
    bool RunFrame(const TklRunFrame& Frame, const std::function<void()>& Work);
    // Frame step 3: plans Steps (line formats) and shows the progress window.
    void ShowProgress(int Steps, const QString& CaptionText);
    // Frame step 4: a new invisible spreadsheet program, or, while the run
    // keeps its program from the reading to the writing, the one it holds.
    void OpenXLStep();
    // Opens workbook Path read-only as the current one, under FileLabel; a
    // workbook that an earlier step of the run set aside under the same path
    // and password is taken up again instead.
    void OpenWorkbookStep(const QString& FileLabel, const QString& Path, const QString& OpenPassword);
    // The worksheet check of the workbook checks: sets the façade's worksheet,
    // and, when it is missing, closes the workbook, quits the spreadsheet
    // program and raises text TextID's three lines.
    void VerifyWS(int TextID, const QString& WSLabel, const QString& WSName, const QString& FileLabel,
                  const QString& FilePath, bool WithStep);
    // Closes the current workbook; with Keep it is set aside, open, for a
    // later step of the run that opens the same file.
    void CloseWorkbookStep(const QString& FileLabel, bool Keep = false);
    // The read-only check of both file kinds.
    bool FileReadOnly(const QString& Label, const QString& Path);
    // Quits the spreadsheet program, unless the run keeps it for its writing.
    void CloseXLStep();
    // The run's copy of its definition.
    const TklTD& RunTD() const { return *m_run.Definition; }

    // Compute stages (klProcess_Compute.cpp).
    // The percent columns from the S curves or from the histograms.
    void CalcPercent(bool Histograms);
    // The five worksheets of the output workbook of CreateTF found, then
    // reset from the last to the first, and saved as the template file.
    void CreateTFFromOF(const QString& TFPath, const QString& OFPath, const QStringList& WSNames);
    void ComputeDatePreview();

    // Imports (klProcess_Import.cpp): the common start of the three.
    void ImportStart(const QString& FileLabel, const QString& Path, const QString& OpenPassword, int Steps,
                     int CaptionID);
    void ImportWSCheck(const QString& FileLabel, const QString& Path, const QString& WSLabel,
                       const QString& WSName);
    void ImportClose(const QString& FileLabel);

    // A Process run keeps its spreadsheet program from the reading step to
    // the save: one program, started once, serves the whole run.
    bool m_keepXL = false;
    std::optional<TklEngineContext> m_context;
    QString m_stepLineFormat = QStringLiteral(" [%.1d] %s ");
    QString m_infoLineFormat = QStringLiteral(" [-] %s ");
    TklRunSnapshot m_run;
    TklTaskTable m_tasks;
    TklSeriesState m_series;
    TklProjectGrowth m_growth;
    TklTaskGrowth m_taskGrowth;
    std::vector<TklUnprintedTexts> m_unprintedTexts;
    std::unique_ptr<TklProcessUI> m_ui;
    std::unique_ptr<TklWindowsUI> m_windowsUI;
};

// The distinct values of Values (1..n; element 0 unused) compared with the
// letters a..z folded to upper case and nothing trimmed: each with the
// spelling of its first occurrence and the number of values that match it,
// in order of first occurrence. Progress(i) runs after value i.
struct TklDistinctValues {
    std::vector<QString> Values; // 1..count; element 0 unused
    std::vector<int> Counts;     // 1..count; element 0 unused
};
TklDistinctValues DistinctValues(const std::vector<QString>& Values,
                                 const std::function<void(int)>& Progress = {});
