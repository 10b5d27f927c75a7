// The reading step: the task table from the data source workbook.
#include "engine/klProcess.h"

void TklProcess::ReadTasks() { NotAvailable(QStringLiteral("The reading of the task table")); }

void TklProcess::ExtractDSMValues() { NotAvailable(QStringLiteral("The reading of the task table")); }

void TklProcess::ExtractDSFValues() { NotAvailable(QStringLiteral("The reading of the filter columns")); }

void TklProcess::ApplyDSF(bool RaiseNoMatch)
{
    (void)RaiseNoMatch;
    NotAvailable(QStringLiteral("The data source filter"));
}

void TklProcess::FillDSFPreview() { NotAvailable(QStringLiteral("The filter preview")); }

bool TklProcess::DSFPreview(int TDIndex) { (void)TDIndex; return false; }

bool TklProcess::ExtractWSNames(const QString&, const QString&, const QString&, int) { return false; }
bool TklProcess::ExtractTaskFlds(const QString&, const QString&, const QString&, const QString&, const QString&,
                                 const QString&, int) { return false; }
bool TklProcess::ExtractTaskFldValues(const QString&, const QString&, const QString&, const QString&,
                                      const QString&, const QString&, int, const QString&, int) { return false; }
