// Characters from a file descriptor (standard input) through a buffer of our own, so
// that characters typed ahead are handed out one per wait, and so that the wait can
// poll() the descriptor alongside the window's events.
#pragma once

#include <cstddef>

namespace kit::device {

struct keyinput {
    int fd = 0;
    char buf[4096];
    size_t pos = 0, len = 0;
    bool ended = false; // end of input or a read error: nothing more will come
};

// True when a character can be taken without reading.
bool keywaiting(const keyinput& in);

// Takes the next buffered character (as an unsigned char value); keywaiting must hold.
int takekey(keyinput& in);

// Reads once into the empty buffer, blocking only if the descriptor has nothing ready.
// Sets ended on end of input or on an error other than an interruption.
void fillkeys(keyinput& in);

// True while the descriptor is a terminal whose foreground is another process group
// (the program was started with &, or stopped and sent to the background): reading it
// would stop the whole program with SIGTTIN.
bool keysheld(const keyinput& in);

// Waits up to timeoutms for the descriptor to be readable, or to have ended, and then
// fills the buffer. Returns true when a character or the end became known. While
// keysheld(), it reads nothing and only waits, at most 100 ms at a time, so a caller
// that waits for ever looks at the terminal again once it is in the foreground.
bool pollkeys(keyinput& in, int timeoutms);

} // namespace kit::device
