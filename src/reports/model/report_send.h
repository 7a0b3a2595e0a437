#pragma once
#include <QString>

#include <functional>

#include "reports/model/report_settings.h"

namespace vd {
class Document;
}

// Send To: the laid-out report replaces the objects and the page grid of the Estimates (4),
// Invoices (3) or Inventory (5) category of the project. Lines and boxes go over as they
// are, texts become text boxes, the header block an insert of a copy of its block.

// The message box (flags and result codes of ShowMessageBox).
using ReportMessageFn = std::function<long(const QString &prompt, long flags, const QString &title)>;

// "Estimates", "Invoices", "Inventory Items": the category's description and an "s".
QString SendToCategoryName(long category);
// True when the report was sent; false when the user kept the category's objects (or the
// category is not one of the three).
bool SendReportToCategory(long category, vd::Document &preview, long pageCount, const QString &headerBlock,
                          const ReportSettings &settings, const ReportMessageFn &showMessage);
