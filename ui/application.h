#pragma once

// Sets up the application object once it exists: names, version, the title that error boxes
// carry as their caption ("Quorvel" in double quotes) and the icon of every window.
void InitializeApplication();
