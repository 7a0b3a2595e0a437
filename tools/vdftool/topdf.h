#pragma once
#include <QString>

// vdftool topdf FILE.vdf CATEGORY PAGE OUT.pdf; the exit code (0 written, 1 failed, 2 bad
// arguments). Needs a QGuiApplication.
int WriteProjectPageAsPdf(const QString &project, const QString &categoryText, const QString &pageText,
                          const QString &outPath);
