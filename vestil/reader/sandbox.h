// The walls vestil-reader puts up around itself before it reads a stranger's file: a
// library that a hostile file takes over can then do little more than read beneath the
// model's folder and write its answer. Each wall is the kernel's; where the kernel has
// none of a kind, the others stand.
#pragma once

#include <string>
#include <vector>

namespace kit::vestil {

// Closes every descriptor from first up, whatever was left open by whoever started
// this program.
void closeinherited(int first);

// Sets no-new-privileges: nothing this program runs gains a privilege (set-user-ID
// programs, file capabilities), and the other walls may be put up without privilege.
// False when the kernel refuses.
bool nonewprivileges();

// Lets this process open files for reading beneath the folder open at folder (-1: no
// file at all; a file rather than a folder: that file alone) and for nothing else
// anywhere: no writing, making, removing or running. Descriptors already open stay as
// they are. False, and nothing done, when the kernel (or the container) offers no such
// restriction; needs nonewprivileges first.
bool confinefiles(int folder);

// Lets this process make only the system calls reading needs (memory, reading and
// opening files, the time, signals of its own, its end), and write only to descriptor
// answer and to standard output and error. Any other call kills the process at once. False when
// the kernel has no such filter; needs nonewprivileges first, and anything else that
// needs another call (confinefiles) done before.
bool filtercalls(int answer);

// Every wall, in order, before a byte of a stranger's file is read: descriptors past
// keep closed, no new privileges, files confined to readable (as confinefiles), calls
// filtered for answer. A process whose no-new-privileges the kernel refuses ends at
// once with status failed: no other wall stands without it. Returns whether the files
// are confined.
bool wallin(int keep, int readable, int answer, int failed);

// The answer to a check of the walls, one line for each question after what the
// walls' own calls said ("landlock 1" when confinefiles held): "fds" the open
// descriptors, "nonewprivs" whether that holds, "open:PATH" what opening PATH for
// reading does, "socket" a call that reading never makes (the filter ends the process
// there).
std::string wallsprobe(const std::vector<std::string>& questions, bool confined);

} // namespace kit::vestil
