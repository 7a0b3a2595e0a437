#pragma once
#include <QString>

// A file that could not be saved, for the user: the error's text (a drawing file error
// code), then the folder and the reason the system gave.
QString SaveFailureText(long code, const QString &folder, const QString &reason);
