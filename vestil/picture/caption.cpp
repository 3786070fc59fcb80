/*
 * Builds one line of text from the loaded models and the view. One pass over the models gathers
 * the names and the totals, and the view's part is formatted apart and joined on last.
 */
#include "caption.h"

#include "names.h"

#include <cstdio>

namespace kit::vestil {

const char* modename(linemode m) {
    return m == linemode::all ? "all" : m == linemode::front ? "front" : "visible";
}

namespace {

std::string counted(std::size_t n, const char* one, const char* many) {
    // Zero takes the plural: 0 gives "0 faces", 1 gives "1 face".
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

} // namespace

std::string caption(const std::vector<loaded>& models, const viewstate& v) {
    std::string text;
    std::size_t vertices = 0, faces = 0, edges = 0;
    for (const loaded& m : models) {
        text += (text.empty() ? "" : " ") + printablename(m.name);
        vertices += m.model.vertices.size();
        faces += m.model.faces.size();
        edges += m.model.edges.size();
    }
    // %g writes at most 13 characters (-1.23457e-308), so the longest line has 72 and fits.
    char line[96];
    std::snprintf(line, sizeof line, "  angles %g %g %g  %s%s", v.angles[0], v.angles[1],
                  v.angles[2], modename(v.mode), v.perspective ? "  perspective" : "");
    return text + "  " + counted(vertices, "vertex", "vertices") + ' ' +
           counted(faces, "face", "faces") + ' ' + counted(edges, "edge", "edges") + line;
}

} // namespace kit::vestil
