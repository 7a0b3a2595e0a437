#pragma once
// Pictures of windows for looking at, taken only when QUORVEL_SCREENSHOT_DIR names a folder
// (scripts/screenshots sets it); test runs write nothing. The tests that do nothing but take
// pictures are disabled and run by that script.
#include <QDir>
#include <QFile>
#include <QString>
#include <QWidget>

// What a picture-only test says when it skips for want of that folder; the shared test main
// tells such a skip from one that leaves a check undone.
inline constexpr char kNoScreenshotFolder[] = "QUORVEL_SCREENSHOT_DIR not set";

inline QString ScreenshotFolder() { return qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR"); }

inline void SaveScreenshot(QWidget *w, const QString &file)
{
    const QString out = ScreenshotFolder();
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    w->grab().save(QDir(out).filePath(file));
}

// A file a test produced (a PDF), kept beside the pictures.
inline void KeepScreenshotFile(const QString &source, const QString &file)
{
    const QString out = ScreenshotFolder();
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    QFile::remove(QDir(out).filePath(file));
    QFile::copy(source, QDir(out).filePath(file));
}
