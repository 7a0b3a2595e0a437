#pragma once
#include <QString>

// Subsystems that are not in the program yet are reached through stand-ins that only log
// what they would do.
void StandIn(const QString &what);
