// The kit's own reader for OBJ files of the plain form that most large models and the
// kit's own exports take: positions, polygons of vertex numbers, one object. Far quicker
// than the library's, which gives the same models for them; anything else is left to it.
#pragma once

#include "scene.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// How the file comes into the kit's frame, as the reader of other formats decided it.
struct objframe {
    int up = 2;       // 1, 2, 3 for x, y, z, negative when it points down
    double unit = 1;  // the factor to the kit's units
    std::string said; // the model's frame, for --info
};

// Reads bytes when every line is blank, a comment, "v X Y Z", "f A B C ..." of three
// or more vertex numbers given before it (from 1, or from -1 back), "s ...", or one
// "o NAME" (one word) before the first face; appends the one model of its faces, cut as
// modelbuilder cuts them, named name, its object NAME or "", its frame frame.said, and
// returns true. Returns false, models unchanged, for any other line or form, a vertex
// that is not finite, a face of fewer corners, more vertices than a kit model holds, or
// no face: the library then reads the file and says what it makes of it. tell hears
// how far it has come.
bool readplainobj(const std::string& name, std::string_view bytes, const objframe& frame,
                  std::vector<loaded>& models, const std::function<void(double)>& tell = {});

} // namespace kit::vestil
