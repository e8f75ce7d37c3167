#pragma once
// What the screens must know of a system that does not offer everything the
// desktop does. Linux and Windows offer all of it; a web page does not.

// Whether this system starts other programs, such as an instruction viewer.
// A page starts none: it shows the instructions in the program's own viewer.
bool systemRunsPrograms();

// Whether the data folder is a published one: a copy that a web server gives
// out, read-only by nature. No other copy of the program holds it; nothing
// is ever written to it.
bool dataFolderPublished();
