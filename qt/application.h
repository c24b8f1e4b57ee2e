#pragma once

// Sets up the application object once it exists: names, version, the title that error boxes
// carry as their caption ("Quorvel" in double quotes) and the icon of every window.
void InitializeApplication();

// Chooses the language of the window's texts from the languages that the system locale
// prefers for its user interface, most wanted first: on Linux the list in LANGUAGE, else the
// locale of LC_ALL, LC_MESSAGES or LANG, the first set. The C, C.UTF-8 and POSIX locales keep
// the window's own texts, LANGUAGE or not, as gettext has it. Called once, before the window
// is built.
void ChooseLanguageOfSystem();
