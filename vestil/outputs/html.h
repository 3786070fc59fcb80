// The models as one self-contained web page that turns in a browser: the models, the
// script that draws them with WebGL and the style all inside one HTML file, which asks
// for nothing outside itself. The page opens on the picture the PNG of the same view
// shows, and keeps that picture itself for a browser without WebGL.
#pragma once

#include "scene.h"

#include <ostream>
#include <string>
#include <vector>

namespace kit::vestil {

// Writes the page of a width x height view (each side at least 1). Returns false when
// the stream fails, or writes nothing and returns false when pagerefusal() says why. Models are
// held as little-endian float32 positions and uint16 vertex numbers (each as its difference
// from the one before), deflated and in base64, and the module deflated too: the page of the
// largest surface the generators make is about half a MB, which a browser reads quickly.
bool writehtml(const std::vector<loaded>& models, const viewstate& view, int width, int height,
               std::ostream& out);

// The page of vestil --edit, a workbench in the browser: the one model of points as s
// asks (an edit start() accepts), with the surface or curve made from it, which the page
// remakes as points move and offers as downloads with the file of points, byte for byte
// what the window's s writes. The downloads take the names downloadnames() gives.
// false when the stream fails or the edit is refused.
struct settings;
bool writeworkbench(const settings& s, const loaded& points, std::ostream& out);

// The names of the workbench's two downloads, which a browser keeps apart only when
// they differ: the base name of the file of points (its kitname() when it is another
// tool's file, which the page never offers in the kit's format under the tool's name),
// and that of the surface or curve (shape, --surface or --curve as given, or
// surface.dat or curve.dat without), base names both: a page never tells a folder.
// Where the two would be alike, the second takes "-surface" or "-curve".
struct downloads {
    std::string points, shape;
};
downloads downloadnames(const loaded& points, const std::string& shape, bool surface);

// "" when this build can write pages, else why not: a page computes with vestil's rules
// compiled to WebAssembly, which a build without a WebAssembly compiler lacks.
std::string pagerefusal();

// The text inside a <script type="application/json"> element holding value: a JSON
// string literal with '<', '>' and '&' escaped, so no name can end the element or
// open a comment. Characters below 0x20 are escaped too; other bytes pass unchanged.
std::string jsonstring(const std::string& value);

// Standard base64 with padding.
std::string base64(const std::string& bytes);

} // namespace kit::vestil
