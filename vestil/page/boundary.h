// The page's boundary, typed once: the codes the module's C functions take and give,
// the layout of the view's row and of the draw list. pageboundary prints this as the
// script's table at build time, so the script and the module's tests read the very
// numbers module.cpp uses.
#pragma once

#include "keys.h"
#include "pageview.h"

#include <span>
#include <string_view>

namespace kit::vestil::page {

// kit_react: what a control is, and what follows it.
enum class controltype : int { key, drag, wheel };
enum class follows : int { none, redraw, save, quit };

// kit_edit: the workbench's event; kit_edit, kit_pointer, kit_wheel and kit_typed give
// what follows it.
enum class edittype : int { key, press, drag, release, hover };
enum class edited : int { none, redraw, reshape, save };

// kit_pointer: a pointer pressed on the picture, moved over it, or lifted (or lost).
enum class pointertype : int { down, move, up };

// kit_view's row: the view's fields (pageview.h), then the keys' list shown and the
// colour schemes' step.
inline constexpr int helpfield = viewfields;
inline constexpr int schemesfield = viewfields + 1;
inline constexpr int rowlength = viewfields + 2;

// kit_draw's list: each segment four vertices (the corners of its quad), each vertex
// its segment's ends (x1, y1, x2, y2 in picture pixels, pixel i centred on i), its
// half-width and its ink (0xRRGGBB, exact in a float).
inline constexpr int vertexfloats = 6;
inline constexpr int segmentvertices = 4;
inline constexpr int endsat = 0, halfwidthat = 4, inkat = 5;

struct named {
    std::string_view name;
    int value;
};

struct group {
    std::string_view name;
    std::span<const named> values;
};

template <class E> constexpr named as(std::string_view name, E value) {
    return {name, static_cast<int>(value)};
}

inline constexpr named controltypes[] = {as("key", controltype::key), as("drag", controltype::drag),
                                         as("wheel", controltype::wheel)};
inline constexpr named followers[] = {as("none", follows::none), as("redraw", follows::redraw),
                                      as("save", follows::save), as("quit", follows::quit)};
inline constexpr named edittypes[] = {as("key", edittype::key), as("press", edittype::press),
                                      as("drag", edittype::drag), as("release", edittype::release),
                                      as("hover", edittype::hover)};
inline constexpr named editeds[] = {as("none", edited::none), as("redraw", edited::redraw),
                                    as("reshape", edited::reshape), as("save", edited::save)};
inline constexpr named pointertypes[] = {as("down", pointertype::down),
                                         as("move", pointertype::move), as("up", pointertype::up)};
inline constexpr named rowfields[] = {
    {"angle0", angle0},
    {"angle1", angle1},
    {"angle2", angle2},
    {"zoom", zoomfield},
    {"mode", modefield},
    {"diagonals", diagonalsfield},
    {"axes", axesfield},
    {"perspective", perspectivefield},
    {"fov", fovfield},
    {"join", joinfield},
    {"netm", netmfield},
    {"netn", netnfield},
    {"background0", background0},
    {"background1", background1},
    {"background2", background2},
    {"colored", coloredfield},
    {"color0", color0},
    {"color1", color1},
    {"color2", color2},
    {"linewidth", linewidthfield},
    {"help", helpfield},
    {"schemes", schemesfield},
    {"length", rowlength},
};
inline constexpr named drawlayout[] = {
    {"vertexfloats", vertexfloats},
    {"segmentvertices", segmentvertices},
    {"ends", endsat},
    {"halfwidth", halfwidthat},
    {"ink", inkat},
};
// The codes of the keys that type no character, as kit_key gives them.
inline constexpr named keycodes[] = {
    {"up", device::keyup},       {"down", device::keydown},     {"left", device::keyleft},
    {"right", device::keyright}, {"pageup", device::keypageup}, {"pagedown", device::keypagedown},
};
// The line modes as the row holds them.
inline constexpr named modes[] = {{"all", 0}, {"front", 1}, {"visible", 2}};

inline constexpr group boundary[] = {
    {"control", controltypes}, {"follows", followers},    {"editing", edittypes},
    {"edited", editeds},       {"pointer", pointertypes}, {"row", rowfields},
    {"draw", drawlayout},      {"modes", modes},          {"keys", keycodes},
};

} // namespace kit::vestil::page
