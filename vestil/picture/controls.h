// What the window's keys, drags and wheel do to the view, worked out apart from any
// window: the window asks react() and draws, saves or ends as it answers.
#pragma once

#include "scene.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// The view as the window shows it, with what its keys step through.
struct windowview {
    viewstate view;
    int schemes = 0;   // colour schemes stepped through with c since the start or r
    bool help = false; // the list of keys shown
    bool operator==(const windowview&) const = default;
};

// A key, a drag or a turn of the wheel.
struct control {
    enum kind { pressed, drag, wheel } type = pressed;
    int key = 0;        // a character, or a code of keys.h
    int dx = 0, dy = 0; // drag: pixels moved; wheel: dy steps, positive away from the user
};

// What the window does after a control besides showing the view that follows it.
enum class effect {
    none,   // a key of no meaning: nothing changes
    redraw, // the picture changes
    save,   // s: the picture as shown goes to a file, then a redraw for the notice
    quit    // q or Esc
};

struct reaction {
    windowview after;
    effect does = effect::none;
};

// The window's answer to a control, from the view before it and the view the window
// started with (r returns there, c steps through the schemes from its look):
//  - arrows turn by 5 degrees (left and right about z, up and down about x), a drag
//    by half a degree a pixel the same ways; angles stay in [0, 360);
//  - + or = and - zoom by 1.25, as does each step of the wheel; zoom stays within
//    1/64 and 4096;
//  - l steps the line mode visible, all, front; d, a and p turn the diagonals, the
//    axes and the perspective on or off; h the list of keys; c the next colour scheme;
//  - r the starting view with the list of keys as it is; s and q or Esc change nothing.
reaction react(const windowview& before, const control& c, const viewstate& start);

// One key of the window: its code (a character or a code of keys.h), the browser's name
// of it when it types no character, its line in the list of keys (a label and a help on
// the first key of a line, both "" on the keys that share the line before), and what it
// does to the reaction, which starts as a redraw of the view before it. A new key is
// one row and its action.
struct keyrow {
    int key;
    std::string_view browser;
    std::string_view label;
    std::string_view help;
    void (*act)(reaction& r, const viewstate& start);
};

// The window's keys, in the order of their list.
std::span<const keyrow> keytable();

// The list of keys the window shows on h, one line a row with a help: the label in a
// column of 14, then the help. A web page neither saves nor quits, so with page set the
// rows of keys that do either are left out.
std::vector<std::string> keyhelp(bool page = false);

// Whether the key saves or quits in the window: a web page leaves such keys to the
// browser.
bool windowonly(int key);

} // namespace kit::vestil
