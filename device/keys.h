// What the device's key reads give besides a character (1 to 255).
#pragma once

namespace kit::device {

inline constexpr int keynone = 0;    // nothing yet (pollkey only)
inline constexpr int keyend = -1;    // standard input has ended (or failed)
inline constexpr int keyclosed = -2; // the user closed the window: the program should end

// Keys that type no character, as the window reports them.
inline constexpr int keyup = 0x100;
inline constexpr int keydown = 0x101;
inline constexpr int keyleft = 0x102;
inline constexpr int keyright = 0x103;
inline constexpr int keypageup = 0x106;
inline constexpr int keypagedown = 0x107;
// F1 is keyf1, F2 keyf1 + 1, ... F12 keyf1 + 11.
inline constexpr int keyf1 = 0x110;
// Any other key that types no character (Home, Insert, a media key): a program that
// waits for any key takes it, and no command answers to it.
inline constexpr int keyother = 0x1ff;

// What a window's key event tells was held with the key (event::mods).
inline constexpr int keyshift = 1;
inline constexpr int keyctrl = 2;

} // namespace kit::device
