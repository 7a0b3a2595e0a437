#pragma once

// The last view of each page category (ProjectZoom): kept after every zoom and pan of the
// main drawing and when the project tree leaves a category.
// For a category above 0, ProjectZoom(category) becomes the main view's centre and size.
void SavePageView(long category);
