#pragma once
#include <QString>

// The default of a hook through which a lower library reaches a higher one. Start-up installs
// every hook, so in the program this line means a wiring fault; a library used on its own (a
// test, a tool) logs what the missing neighbour would have done.
void UnwiredHook(const QString &what);
