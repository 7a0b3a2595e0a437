/*
 * Plugs the reports window opener into the shared command services table.
 */
#include "reports/ui/report_commands.h"

#include "reports/ui/frm_reports.h"
#include "shell/window/command_services.h"

void InstallReportCommands()
{
    CommandServices.ShowReportsWindow = ShowReportsWindow;
}
