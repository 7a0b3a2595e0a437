#pragma once

class frmBackgroundImageEditor;

// The menu commands "Set Page 1" to "Set Page 9" (291 to 299) and the properties panel's
// button: the editor for one floor-plan page, its result put into the project.
void SetBackgroundImageProcedure(long page);

// Applies a closed editor's results to the project (the steps after the window): removes
// the page's image, places the new one, or leaves everything after a cancel or an error;
// the clipped bitmap is deleted in every case.
void ApplyBackgroundImageEditorResult(long page, const frmBackgroundImageEditor &editor);

// Start-up: the command hook, the menu's "has an image" test, the page-grid hooks of the
// project document and the placing hooks of the windows around.
void InstallBackgroundImages();
