#pragma once
#include <QString>

// The program's version as the splash, the About window and the update check show it.
constexpr long ProgramVersionMajor = 4;
constexpr long ProgramVersionMinor = 1;
constexpr long ProgramVersionRevision = 8;

// The edition the About window names.
inline QString ProgramEditionName() { return QStringLiteral("Standard Edition"); }

// Address the start-up failure message asks the user to send the log to.
inline QString SupportEmailAddress() { return QStringLiteral("support@tellmarsoftware.com"); }
