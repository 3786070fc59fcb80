// Files vestil writes: each by way of a temporary file that takes its place only once
// complete, and the reason a write failed.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace kit::files {

// The system's reason for errno e, or "the write failed" when there is none (0): a
// stream may fail without a call that sets errno.
std::string writereason(int e);

// Writes the file path through write(stream), by way of a temporary file beside it
// that takes its place only once every write succeeded, so a failed write leaves what
// was there before. write returns false when it fails. Returns "" when written, else
// "PATH: cannot write: REASON" with the system's reason ("No space left on device").
std::string writeoutput(const std::string& path, const std::function<bool(std::ostream&)>& write);

} // namespace kit::files
