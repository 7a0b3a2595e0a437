#pragma once

// The Reports command: opens the reports window (CommandServices.ShowReportsWindow).
// The windows of other libraries it uses are put in by InstallReports
// (reports/ui/report_install.h), which start-up calls.
void InstallReportCommands();
