#pragma once

// Puts the commands of the subsystems that are built in place of their logging defaults.
void RegisterSubsystemCommands();
