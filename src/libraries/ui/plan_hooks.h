#pragma once

// Fills the hooks through which the plan's circuit windows, which stand below the libraries,
// reach the library organizer file and the text boxes.
void InstallLibraryHooksForPlan();
