#pragma once
// The fixed palette entries and the background colour every drawing control of the
// program gets.

namespace vd {
class Document;
class DrawingControl;
class DrawingView;
} // namespace vd

// Sets palette entry 0 (the background) from an RGB value (red + 256 x green + 65536 x
// blue), through its "(r,g,b)" text.
void SetDrawingBackColor(vd::DrawingControl &control, long colour);
void SetDrawingBackColor(vd::DrawingView &control, long colour);

// Sets the fixed entries 1 to 6, 8, 9 (greys from black to white) and 254, the button-face
// colour: `buttonFace` as an RGB value, or the desktop's own when negative.
// A drawing without a control (the export's page, the developer tools) gets them alike.
void SetVDdrawColorPalette(vd::Document &drawing, long buttonFace = -1);
void SetVDdrawColorPalette(vd::DrawingControl &control, long buttonFace = -1);
void SetVDdrawColorPalette(vd::DrawingView &control, long buttonFace = -1);
