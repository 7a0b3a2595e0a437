#pragma once

// The Edit commands and toolbar buttons that follow the working selection "0": Cut, Copy,
// Delete, zoom to selection and Save As Snippet need a selection that is not a ruler,
// Object Alignment two objects or more, Paste a filled clipboard, Insert A Snippet pages
// in the current category; Save As Graphic Object shows for plain drawing objects only,
// Explode Graphic Object for one selected graphic object. Below full editing access the
// editing commands are disabled and nothing else changes.
void UpdateEditCommandsForSelection();

// Whether the working selection is a ruler (with its grid).
bool IsRulerInSelection();
