#pragma once
#include <QString>

#include "platform/vd/vd_geom.h"

class QFrame;
class QLabel;
class QTimer;
class QWidget;

// The prompt box: a small yellow box near the cursor over the main drawing that tells what
// the next click does (picMouseInfo with the label lblMouseInfo). It is shown by its timer
// (timerMouseInfo, 500 ms) once the cursor rests, so it never chases the mouse.

// Makes the box over a canvas widget (once; a new canvas moves it).
void InstallMouseInfo(QWidget *canvas);
QFrame *picMouseInfo();
QLabel *lblMouseInfo();
QTimer *timerMouseInfo();
// The box is in sight over its canvas (put away, it stays a shown widget out of the canvas's sight).
bool MouseInfoShown();

// Hidden; the label takes the text and the box its size (label + 12 by + 6 pixels).
void SetMouseInfoText(const QString &text);
// Beside the cursor (15 pixels right, 25 up), kept inside the canvas and off the box given
// (drawing units: the symbol on the cursor), below, above or right of it.
void PositionMouseInfo(const vd::Box &keepClear = {});
void HideMouseInfo();
// Hides the box and stops the timer; starts it again when arm is true.
void ResetMouseInfoTimer(bool arm);
// The timer's tick: the box shows (the end prompt counts as shown).
void timerMouseInfo_Timer();
