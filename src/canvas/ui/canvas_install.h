#pragma once

// Start-up of the drawing canvas: the canvas input on the main drawing, the prompt box,
// and the hooks through which the main window, the project document
// and the page selectors reach the drawing tools (zooms that keep the tool, the tool
// styles put into each project, the tool settings written at exit). Once, after the main
// drawing's canvas is in the main window.
void InstallDrawingCanvas();
