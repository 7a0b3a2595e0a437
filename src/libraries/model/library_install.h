#pragma once

// Puts the library files' services into the hooks of the rest of the program: the stored
// size of a kind of symbol ("Symbol Dynamic Size.dat") for the measurement of a custom
// symbol size. Called once at start-up.
void InstallLibraryFiles();
