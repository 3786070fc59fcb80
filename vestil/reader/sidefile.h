// The files a model names beside itself, reached only inside its folder. The file that
// is checked is the file that is read: one descriptor, opened without following any
// link, then looked at and read; nothing is looked up by name twice, so a name swapped
// for a link between the check and the read leads nowhere.
#pragma once

#include <string>
#include <string_view>

namespace kit::vestil {

enum class sideopen {
    read,    // bytes hold the file
    absent,  // no such file: a reader may go on without it
    refused, // why holds the reason, a phrase after the file's name
};

// How a name is followed: by the kernel's own beneath-the-folder lookup where it has
// one, or a component at a time without following links where it has not.
enum class sidewalk { best, stepwise };

// Reads the file at rel (relative, no "..": the caller's rule) inside the open folder
// folderfd. Refused: a symbolic link anywhere on the way, a path that leads out, a file
// that is no regular file, and one with more than one name (a hard link may be another
// folder's file under a name in this one). When bytes is null the file is only
// checked, not read.
sideopen readbeneath(int folderfd, std::string_view rel, std::string* bytes, std::string& why,
                     sidewalk walk = sidewalk::best);

} // namespace kit::vestil
