// The program: the ordered start, the message loop and the ordered shutdown.
#pragma once

// The exit code of the game: 0 after a quit, non-zero when it could not start.
int ProgramMain();
