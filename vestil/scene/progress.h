// Signs of life for long work: a percentage on standard error while a run reads or
// draws, shown only on a terminal and only once the work has taken longer than a
// moment, so quick runs and logs stay clean. Erased when the work is done.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

namespace kit::vestil {

// Reports how far a stage has come, from 0 to 1.
using ticker = std::function<void(double)>;

class progress {
  public:
    // Shows nothing unless terminal; nothing before delay has passed since construction.
    progress(std::ostream& to, bool isterminal,
             std::chrono::milliseconds wait = std::chrono::milliseconds(1000));
    ~progress() { done(); }
    progress(const progress&) = delete;
    progress& operator=(const progress&) = delete;

    // "vestil: WHAT N%" in place of the last such line, when N changed. Cheap enough to
    // call every few thousand items: it looks at the clock and rarely writes.
    void show(const char* what, double fraction);
    // A ticker for one stage, or an empty one when nothing will ever be shown.
    ticker stage(const char* what);
    // Erases the line, when one was shown.
    void done();

  private:
    std::ostream& err;
    bool terminal;
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds delay;
    std::string shown; // the line on the terminal, "" when none
};

// Passes the bytes of source through, telling tick which part of total has gone by at
// each refill of its buffer. A read error of the source shows as that of the stream.
class tickingbuf : public std::streambuf {
  public:
    tickingbuf(std::streambuf& from, double size, ticker told)
        : source(from), total(size), tick(std::move(told)) {}

  protected:
    int_type underflow() override;

  private:
    std::streambuf& source;
    double total;
    double passed = 0;
    ticker tick;
    char room[1 << 16];
};

} // namespace kit::vestil
