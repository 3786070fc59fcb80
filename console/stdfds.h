// The three standard descriptors, made safe before a program opens anything.
#pragma once

namespace kit::console {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed. Otherwise the
// next file or connection the program opens (a display connection, an output file)
// would take that number and be read as the keyboard or written as the console. A
// closed standard input then reads as at its end, a closed output swallows text.
void openstdfds();

} // namespace kit::console
