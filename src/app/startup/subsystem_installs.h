#pragma once

// The Install functions of the editing operations, the plan and the libraries.
void InstallSubsystems();
