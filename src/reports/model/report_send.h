#pragma once
#include <QString>

#include <functional>

#include "reports/model/report_settings.h"

namespace vd {
class Document;
}

// Send To: the laid-out report replaces the objects and the page grid of the Estimates (4),
// Invoices (3) or Inventory (5) category of the project. Lines and boxes go over as they
// are, texts become text boxes, the header block a smart block made from the header's
// parts (one insert on each page that has the header).

// The message box (flags and result codes of ShowMessageBox).
using ReportMessageFn = std::function<long(const QString &prompt, long flags, const QString &title)>;

// "Estimates", "Invoices", "Inventory Items": the category's description and an "s".
QString SendToCategoryName(long category);
// True when the report was sent; false when the user kept the category's objects, the
// header could not be made a smart block (said, and the category left as it was) or the
// category is not one of the three.
bool SendReportToCategory(long category, vd::Document &preview, long pageCount, const QString &headerBlock,
                          const QString &headerDescription, const ReportSettings &settings,
                          const ReportMessageFn &showMessage);
