// A reader of other tools' files run in the fence (fence.h): whichever reader it is, the
// library's or the kit's own, vestil-reader reads in a bounded child and hands back
// models as plain bytes (wire.h), which this side decodes as untrusted.
#pragma once

#include "fence.h"
#include "foreign.h"
#include "progress.h"
#include "scene.h"
#include "wire.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// Where the reader of a request of this kind is: vestil-plyreader for "ply", which
// does without the library of other formats, and vestil-reader for the rest.
std::string readerprogram(const std::string& kind = "foreign");

// A descriptor (close-on-exec) that reads bytes from their start, for a child's input;
// -1 with errno set when none can be made.
int bytesdescriptor(std::string_view bytes);

// How a fenced read that did not come back is told: "NAME: cannot be read: its reader
// failed" (or "took too long", "needed too much memory", "could not be started: WHY"
// from error), whichever reader it was.
std::string fencefault(const std::string& name, fenceend end, int error = 0);

// Runs vestil-reader on the request, under the limits for a file of size bytes, the
// model's bytes read from input and its folder, when the request says it has one, from
// folder; appends the models it hands back. On fault, models is unchanged and fault
// holds the reader's own refusal, or, for a child that did not come back, "NAME: cannot
// be read: its reader failed" (or "took too long", "needed too much memory", "could not
// be started: WHY"), as for every fenced reader. tick hears how far the reading has
// come.
foreignread readfenced(const readrequest& request, int input, int folder, std::size_t size,
                       std::vector<loaded>& models, std::string& fault, const ticker& tick = {});

} // namespace kit::vestil
