// Start-up and shut-down of the program.
