/*
 * Runs one piece of work on a thread started for the call and the other on the calling thread,
 * then carries a failure of either back to the caller.
 */
#include "alongside.h"

#include <exception>
#include <system_error>
#include <thread>

namespace kit::vestil {

bool alongside(std::size_t items, const std::function<void()>& other,
               const std::function<void()>& own) {
    if (items < 4096 || std::thread::hardware_concurrency() < 2)
        return false;
    std::exception_ptr failed;
    std::thread second;
    try {
        second = std::thread([&] {
            try {
                other();
            } catch (...) {
                failed = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return false; // no thread to be had
    }
    try {
        own();
    } catch (...) {
        // Destroying a thread that is still joinable ends the program, and other may still be
        // using the caller's data, so the join comes before the rethrow.
        second.join();
        throw;
    }
    second.join();
    if (failed)
        std::rethrow_exception(failed);
    return true;
}

} // namespace kit::vestil
