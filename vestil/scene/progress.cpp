/*
 * Keeps one percentage line current on a terminal. tickingbuf calls its ticker at each refill, a
 * ticker from stage calls show, and shown remembers the line on the terminal, so show skips
 * repeats and done knows whether to erase.
 */
#include "progress.h"

#include <cmath>

namespace kit::vestil {

progress::progress(std::ostream& to, bool isterminal, std::chrono::milliseconds wait)
    : err(to), terminal(isterminal), start(std::chrono::steady_clock::now()), delay(wait) {}

void progress::show(const char* what, double fraction) {
    if (!terminal || std::chrono::steady_clock::now() - start < delay)
        return;
    // NaN and infinities count as 0; the cast below cuts decimals, so 0.379 shows as 37%.
    const double part = std::isfinite(fraction) ? std::fmin(std::fmax(fraction, 0.0), 1.0) : 0.0;
    const std::string line =
        std::string("vestil: ") + what + " " + std::to_string(static_cast<int>(part * 100)) + "%";
    if (line == shown)
        return;
    err << "\r" << line << "\033[K" << std::flush;
    shown = line;
}

ticker progress::stage(const char* what) {
    if (!terminal)
        return {};
    // The ticker holds two pointers, so this object and what must outlive it.
    return [this, what](double fraction) { show(what, fraction); };
}

void progress::done() {
    if (shown.empty())
        return;
    err << "\r\033[K" << std::flush;
    shown.clear();
}

tickingbuf::int_type tickingbuf::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::streamsize n = source.sgetn(room, sizeof room);
    if (n <= 0)
        return traits_type::eof();
    setg(room, room, room + n);
    passed += static_cast<double>(n);
    if (tick && total > 0)
        tick(passed / total);
    return traits_type::to_int_type(*gptr());
}

} // namespace kit::vestil
