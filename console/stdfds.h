// The three standard descriptors, made safe before a program opens anything.
#pragma once

namespace kit::console {

// What stands in for a closed standard descriptor.
enum class closedstd {
    // /dev/null, open for reading and writing: a closed standard input reads as at its
    // end, a closed output swallows text.
    swallow,
    // For standard input and output, /dev/null open the other way only, so that reading
    // the input or writing the output fails with EBADF, as on the closed descriptor
    // itself, and a program that must report it can (standard error still swallows).
    refuse,
};

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed. Otherwise the
// next file or connection the program opens (a display connection, an output file)
// would take that number and be read as the keyboard or written as the console. The
// stand-ins stay open across exec, so a program started in this one's place sees the
// same.
void openstdfds(closedstd how = closedstd::swallow);

// Whether descriptor fd is open for writing: false when it is closed, and so for the
// stand-in that openstdfds(closedstd::refuse) puts in place of a closed output.
bool writable(int fd);

} // namespace kit::console
