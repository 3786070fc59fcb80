// The window device in-process, under SDL's offscreen driver: this binary links it, not
// the recording device. pollkey never waits: it gives keynone until something comes,
// then the characters one by one, then keyend for good once standard input has ended.
#include "graph.h"
#include "keys.h"
#include "window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

using namespace kit::device;

TEST(WindowDevice, PollkeyNeverWaits) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_GE(dup2(fds[0], 0), 0); // the device reads standard input
    close(fds[0]);

    settings s;
    s.title = "poll";
    s.width = 32;
    s.height = 24;
    configure(s);
    int16_t driver = 0, mode = 0;
    detectgraph(&driver, &mode);
    initgraph(&driver, &mode, "");
    ASSERT_GE(graphresult(), 0) << grapherrormsg(graphresult());
    EXPECT_EQ(getmaxx(), 31);
    EXPECT_EQ(getmaxy(), 23);

    EXPECT_EQ(pollkey(), keynone); // nothing typed: no wait, no key
    ASSERT_EQ(write(fds[1], "ab", 2), 2);
    int first = keynone;
    for (int tries = 0; tries < 1000 && first == keynone; ++tries) {
        first = pollkey();
        usleep(1000);
    }
    EXPECT_EQ(first, 'a');
    EXPECT_EQ(pollkey(), 'b');
    close(fds[1]);
    int last = keynone;
    for (int tries = 0; tries < 1000 && last == keynone; ++tries) {
        last = pollkey();
        usleep(1000);
    }
    EXPECT_EQ(last, keyend);
    EXPECT_EQ(pollkey(), keyend);
    EXPECT_EQ(getkey(), keyend); // a wait passes at once at the end of input
    restorecrtmode();
}

// What each key pressed in the window reads as: a key that types nothing and has no code
// of its own must not pass for Enter, which opens the editor's field.
TEST(WindowDevice, KeysReadAsTheirOwnCodes) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(startvideo(), "");
    std::string error;
    auto win = window::open("keys", 16, 16, scaling::exact, error);
    ASSERT_TRUE(win) << error;
    const struct {
        SDL_Keycode sym;
        int key;
    } rows[] = {
        {SDLK_a, 'a'},
        {SDLK_RETURN, '\r'},
        {SDLK_KP_ENTER, '\r'},
        {SDLK_KP_PLUS, '+'},
        {SDLK_PAGEUP, keypageup},
        {SDLK_PAGEDOWN, keypagedown},
        {SDLK_F3, keyf1 + 2},
        {SDLK_HOME, keyother},
        {SDLK_INSERT, keyother},
        {SDLK_VOLUMEUP, keyother},
    };
    for (const auto& r : rows) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = r.sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(r.sym);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        event got;
        for (int tries = 0; tries < 100 && got.type != event::pressed; ++tries)
            got = win->next(10);
        EXPECT_EQ(got.type, event::pressed) << SDL_GetKeyName(r.sym);
        EXPECT_EQ(got.key, r.key) << SDL_GetKeyName(r.sym);
    }
    win.reset();
    stopvideo();
}

} // namespace
