// A reader of other tools' files run in the fence (fence.h): whichever reader it is, the
// library's or the kit's own, it reads in a bounded child and hands back models as plain
// bytes (wire.h), which this side decodes as untrusted.
#pragma once

#include "fence.h"
#include "foreign.h"
#include "progress.h"
#include "scene.h"

#include <functional>
#include <string>
#include <vector>

namespace kit::vestil {

// What the child runs: reads into models, or sets why ("NAME: why") and says fault.
using fencedreader =
    std::function<foreignread(std::vector<loaded>& models, std::string& why, const fencetell&)>;

// Runs read in a fenced child under the limits for a file of size bytes, its standard
// streams sent to /dev/null, and appends the models it hands back. On fault, models is
// unchanged and fault holds the reader's own refusal, or, for a child that did not come
// back, "NAME: cannot be read: its reader failed" (or "took too long", "needed too much
// memory", "could not be started: WHY"), as for every fenced reader. tick hears how far
// the reading has come.
foreignread readfenced(const std::string& name, std::size_t size, const fencedreader& read,
                       std::vector<loaded>& models, std::string& fault, const ticker& tick = {});

} // namespace kit::vestil
