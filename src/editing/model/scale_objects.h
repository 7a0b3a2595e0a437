#pragma once
#include <QString>

namespace vd {
class Document;
class Entity;
} // namespace vd

// Rescales objects from one decimal scale ratio to another (drawing inches per real inch):
// every scalable object (IsScalableObject) is scaled by destinationRatio / sourceRatio
// about the drawing origin, in one pass. Curved wires get their sharp corners back first
// and are rounded again afterwards, so their corner rounding keeps its size. An empty set
// name takes every object on the category layers; a set that does not exist, equal ratios
// or a ratio that is 0 change nothing. No undo step is recorded here.
void ScaleCopiedObjects(vd::Document &drawing, const QString &selectionSetName, double sourceRatio,
                        double destinationRatio, bool relayoutTextBoxes);

// 1 when a rescale changes the object, else 0: walls and symbols of the floor plan always;
// other plain objects when their label field 12 (scale reference) is 1; smart blocks (and,
// on the floor plan, graphic objects) when label field 15 is 1.
long IsScalableObject(const vd::Entity &e);

// Points the drawing tools' rescale hook at ScaleCopiedObjects on the main drawing (all
// objects, text boxes laid out again), and their record of a new scale ratio at the undo
// history (every object on the category layers and the ratio, one entry per call).
void InstallEditingModelServices();
