#include "shell/core/unwired_hooks.h"

#include "shell/core/log.h"

void UnwiredHook(const QString &what) { LogLine(QStringLiteral("    - (hook not installed) ") + what); }
