// orbane: the unit sphere as an icosahedron whose 20 faces are each split into four,
// the new vertices pushed out onto the sphere (42 vertices, 80 faces).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace kit::orbane {

// The file the program writes without arguments, and the message before the name of
// a file that cannot be created.
inline constexpr std::string_view defaultname = "ORBANE.DAT";
inline constexpr const char* createmessage = "Cannot create ";

// The four lines printed before the file is written, naming it.
std::string banner(std::string_view name);

// Writes the whole object file to fp: 42 vertex lines in ascending order, the
// separator line and 80 face lines, each counterclockwise seen from outside.
// Every call writes the same bytes.
void writesphere(std::ostream& fp);

// The program: prints the banner to out and writes ORBANE.DAT in the current folder.
// Returns 0; 1 with a message when the file cannot be created (nothing is written);
// 255 with a message when a write or the close fails.
int orbanemain(std::ostream& out);

} // namespace kit::orbane
