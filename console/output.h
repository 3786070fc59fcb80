// Opening the files the generators read and write, ending a run with a message, and
// finishing the one output file each writes. Every generator ends through
// finishoutput(), so a lost write can never end with status 0.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace kit::console {

// Exit statuses shared by the generators.
inline constexpr int exitok = 0;
inline constexpr int exiterror = 1;       // a message was printed; nothing finished
inline constexpr int exitwritefail = 255; // the output file could not be completed

// Opens a file for reading. Returns false when it cannot be opened or is a folder,
// which would otherwise open and then fail on the first read.
bool openinput(std::ifstream& fp, const std::string& name);

// Creates the file, or empties an existing one, for writing. Returns false when it
// cannot be opened (missing folder, no permission, a folder of that name); then no
// stream is open and nothing has been written.
bool createoutput(std::ofstream& fp, const std::string& name);

// Prints a generator's message on the console, without a line break as every
// generator message is, and returns exiterror for the caller to end with.
int refuse(std::ostream& console, const std::string& message);

// Printed when the output file could not be completed, before exit status 255.
inline constexpr const char* writefailmessage = "Output file could not be written";

// Flushes and closes the file. Returns exitok when every write and the close
// succeeded; otherwise prints writefailmessage on the console, without a line break,
// and returns exitwritefail (a full disk, /dev/full).
int finishoutput(std::ofstream& fp, std::ostream& console);

} // namespace kit::console
