#pragma once
#include <QString>

// The project's scale ratio 1:n as the canvas applies it: the drawing rescaled, the
// floor-plan ruler rebuilt and the displays brought in line.

// Makes the ratio 1:n (n from 1): the objects of the main drawing are rescaled from the
// old ratio to the new one, the floor-plan ruler is rebuilt (and shown when it is the
// chosen ruler), the drawing redrawn and the status bar and properties window updated.
// The project counts as changed. A new ratio is one undo step, recorded through
// ToolServices.RecordScaleRatioChange before and after the rescale.
void SetProjectScaleRatio(long n);
// The ratio 1:n given back by undo or redo, which restore the objects themselves: the
// ruler, the displays and the formatters follow as for a new ratio.
void RestoreProjectScaleRatio(long n);
// "Scale: " and the two numbers of the ratio joined by ":" into the second status field.
void ShowScaleRatioStatus();
// That text for the open project.
QString ScaleRatioStatusText();
