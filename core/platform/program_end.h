// How the program ends when the user asks it to (Esc).
#pragma once

// Ends the program with status 0. The desktop's (x11/) exits at once. A page cannot close itself,
// so the browser's (web/) ends the runtime for good, tells the page, and returns: the caller
// returns at once.
void EndProgram();
