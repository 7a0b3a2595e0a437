#include "shell/core/standins.h"

#include "shell/core/log.h"

void StandIn(const QString &what) { LogLine(QStringLiteral("    - (not available yet) ") + what); }
