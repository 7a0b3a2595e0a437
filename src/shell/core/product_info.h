#pragma once
#include <QString>

// Product texts shown to the user.
inline QString ProductName() { return QStringLiteral("Quorvel 4.0"); }
inline QString ProductVersionText() { return QStringLiteral("Version 4.18"); }
// Address the start-up failure message asks the user to send the log to.
inline QString SupportEmailAddress() { return QStringLiteral("support@tellmarsoftware.com"); }
