#pragma once
#include <QString>

#include "shell/core/update_check.h"

// The update button (toolbar position 35) and Help command 264.
// State 0: check-for-updates look; 1: update available, address stored, blinking;
// 2: update available, steady, the stored address untouched. A negative state counts as
// its absolute value.
void SetUpdateButtons(long state, const QString &address);
// Ticks of the blink timer so far, and whether it runs (tests).
int UpdateBlinkTicks();
bool UpdateBlinkRunning();
// One tick of the blink timer (the timer calls it).
void UpdateBlinkTick();
// Image number the button shows now: 35, 36 or 37.
int UpdateButtonImage();

// Puts the update button's press and click behaviour into the main window, and the way
// the download page is opened (tests replace it).
void InstallUpdateButtonHandlers();
void SetOpenAddressHook(void (*open)(const QString &address));
// The command's time limit for the server's answer (15 s; tests shorten it).
void SetUpdateCheckTimeLimit(int ms);
