/*
 * Builds the caption in one pass over the models, joining their printable names and summing their
 * counts, then appends the view's angles and mode.
 */
#include "caption.h"

#include "names.h"

#include <cstdio>

namespace kit::vestil {

const char* modename(linemode m) {
    return m == linemode::all ? "all" : m == linemode::front ? "front" : "visible";
}

std::string caption(const std::vector<loaded>& models, const viewstate& v) {
    std::string text;
    size_t vertices = 0, faces = 0, edges = 0;
    for (const loaded& m : models) {
        text += (text.empty() ? "" : " ") + printablename(m.name);
        vertices += m.model.vertices.size();
        faces += m.model.faces.size();
        edges += m.model.edges.size();
    }
    char line[160];
    // The buffer holds only numbers and fixed words; the names, of any length, stay in the string.
    std::snprintf(line, sizeof line, "  %zu vertices %zu faces %zu edges  angles %g %g %g  %s%s",
                  vertices, faces, edges, v.angles[0], v.angles[1], v.angles[2], modename(v.mode),
                  v.perspective ? "  perspective" : "");
    return text + line;
}

} // namespace kit::vestil
