// The web page's module: vestil's own rules, compiled to WebAssembly, behind a few C
// functions the page's script calls. The script keeps only the browser's side (WebGL,
// events, layout); the fit, the lines each mode keeps, the marks, the axes, the
// caption and what each control does come from here, so the page cannot drift from the
// pictures. Results go into buffers the module owns, valid until the next call.
#include "caption.h"
#include "colors.h"
#include "controls.h"
#include "fit.h"
#include "lines.h"
#include "pageview.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#define KIT_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace kit::vestil {
namespace {

struct pagescene {
    std::vector<loaded> models;
    viewstate start;
    windowview now;
    int width = 1, height = 1;
    // The view each model's lines were last chosen for, to tell the page when to
    // send new ones.
    std::vector<viewstate> chosenfor;
    std::vector<bool> chosen;
};

pagescene the;
std::vector<uint16_t> pairs; // vertex numbers from 0, two a line
std::vector<float> strokes;  // x1, y1, z1, x2, y2, z2 in picture coordinates
std::vector<double> labels;  // x, y and the axis (0, 1, 2) of each name
std::vector<double> fitted;  // see kit_fit
std::string text;

fitting current() {
    return fit(the.models, the.now.view, the.width, the.height);
}

// The parts of the view a model's lines depend on: the whole view for the front faces
// of a model of faces, else only the diagonals (which models of edges and of points
// ignore as well).
bool samelines(const loaded& l, const viewstate& a, const viewstate& b) {
    if (l.model.type == objectfile::kind::faces &&
        (a.mode == linemode::front || b.mode == linemode::front))
        return a == b;
    return a.diagonals == b.diagonals;
}

uint32_t packed(rgb c) {
    return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

} // namespace
} // namespace kit::vestil

using namespace kit::vestil;
using kit::objectfile::kind;

KIT_EXPORT(kit_alloc) void* kit_alloc(std::size_t n) {
    return std::malloc(n ? n : 1);
}

KIT_EXPORT(kit_free) void kit_free(void* p) {
    std::free(p);
}

// A picture of width x height pixels, the view a row of n numbers (see pageview.h)
// holds; the models are added after.
KIT_EXPORT(kit_begin) void kit_begin(int width, int height, const double* row, std::size_t n) {
    the = {};
    the.width = width < 1 ? 1 : width;
    the.height = height < 1 ? 1 : height;
    the.start = unpackview(row, n);
    the.now = windowview{the.start};
}

// A model: kind 0 points (or nothing), 1 faces, 2 edges; vertex numbers from 0 as the
// page holds them. Numbers beyond the vertices are dropped with their face or edge. The
// name is count bytes, printable already. Returns the model's index.
KIT_EXPORT(kit_model)
int kit_model(const char* name, std::size_t namelength, int type, const float* positions,
              int vertices, const uint16_t* corners, const uint8_t* marks, int faces,
              const uint16_t* ends, int edges, const uint16_t* order, int orderlength) {
    kit::objectfile::model m;
    m.type = type == 1 ? kind::faces : type == 2 ? kind::edges : kind::empty;
    for (int v = 0; v < vertices; ++v)
        m.vertices.push_back({positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]});
    const auto number = [&](uint16_t i) { return static_cast<int16_t>(i + 1); };
    for (int f = 0; f < faces; ++f) {
        kit::objectfile::face face;
        bool fits = true;
        for (int k = 0; k < 3; ++k) {
            const uint16_t i = corners[3 * f + k];
            fits = fits && i < vertices;
            face.v[k] = number(i);
            face.diagonal[k] = (marks[f] >> k) & 1;
        }
        if (fits)
            m.faces.push_back(face);
    }
    for (int e = 0; e < edges; ++e)
        if (ends[2 * e] < vertices && ends[2 * e + 1] < vertices)
            m.edges.push_back({number(ends[2 * e]), number(ends[2 * e + 1])});
    std::vector<int16_t> fileorder;
    for (int i = 0; i < orderlength; ++i)
        if (order[i] < vertices)
            fileorder.push_back(number(order[i]));
    the.models.emplace_back(std::string(name, namelength), std::move(m), std::move(fileorder));
    the.chosenfor.emplace_back();
    the.chosen.push_back(false);
    return static_cast<int>(the.models.size() - 1);
}

// A control, as react() takes it: type 0 a key, 1 a drag of dx, dy pixels, 2 dy steps
// of the wheel. Returns what follows: 0 nothing, 1 a new picture, 2 save, 3 quit.
KIT_EXPORT(kit_react) int kit_react(int type, int key, int dx, int dy) {
    const control c{type == 1   ? control::drag
                    : type == 2 ? control::wheel
                                : control::pressed,
                    key, dx, dy};
    const reaction r = react(the.now, c, the.start);
    the.now = r.after;
    return static_cast<int>(r.does);
}

// The view as it stands, a row as packview gives it; then the keys' list shown or not
// and the scheme's step.
KIT_EXPORT(kit_view) const double* kit_view() {
    fitted = packview(the.now.view);
    fitted.push_back(the.now.help ? 1 : 0);
    fitted.push_back(the.now.schemes);
    return fitted.data();
}

// Sets the view as it stands from a row as kit_view gives it; the look is the start's
// scheme of the row's step, as the c key would have made it.
KIT_EXPORT(kit_setview) void kit_setview(const double* row, std::size_t n) {
    const std::size_t fields = packview(viewstate{}).size();
    the.now.view = unpackview(row, n < fields ? n : fields);
    the.now.help = n > fields && row[fields] != 0;
    the.now.schemes = n > fields + 1 ? static_cast<int>(row[fields + 1]) : 0;
    the.now.view.colors = scheme(the.start.colors, the.now.schemes);
}

KIT_EXPORT(kit_background) uint32_t kit_background() {
    return packed(the.now.view.colors.background);
}

KIT_EXPORT(kit_ink) uint32_t kit_ink(int model) {
    return packed(inkfor(the.now.view.colors, model < 0 ? 0 : static_cast<std::size_t>(model)));
}

// The fitting of the view: the rotation's columns (the turned x, y and z units, nine
// numbers), the scale, the eye's distance (0: parallel), the focal, the picture point
// of the sphere's centre (2), the sphere's centre (3) and radius, and the slack of
// hidden lines.
KIT_EXPORT(kit_fit) const double* kit_fit() {
    const fitting f = current();
    fitted.clear();
    for (int k = 0; k < 3; ++k) {
        const kit::view3d::exact e =
            kit::view3d::transform(f.v, k == 0 ? 1 : 0, k == 1 ? 1 : 0, k == 2 ? 1 : 0);
        fitted.insert(fitted.end(), {e.x, e.y, e.z});
    }
    fitted.insert(fitted.end(), {f.scale, f.eye, f.focal, f.ox, f.oy, f.s.cx, f.s.cy, f.s.cz, f.s.r,
                                 lineslack(f)});
    return fitted.data();
}

// Whether faces hide the model's lines and marks in the view as it stands.
KIT_EXPORT(kit_hidden) int kit_hidden(int model) {
    return the.now.view.mode == linemode::visible &&
           hidable(the.models[static_cast<std::size_t>(model)].model);
}

// The lines the model shows, into kit_pairs: their count, or -1 when they are the ones
// last given for it.
KIT_EXPORT(kit_lines) int kit_lines(int model) {
    const auto i = static_cast<std::size_t>(model);
    const loaded& l = the.models[i];
    if (the.chosen[i] && samelines(l, the.chosenfor[i], the.now.view))
        return -1;
    the.chosen[i] = true;
    the.chosenfor[i] = the.now.view;
    std::vector<screenpoint> placed;
    if (the.now.view.mode == linemode::front && l.model.type == kind::faces)
        placed = placeall(current(), l.model);
    const std::vector<distinctedge> lines = modellines(l, placed, the.now.view);
    pairs.clear();
    for (const distinctedge& e : lines) {
        pairs.push_back(static_cast<uint16_t>(e.a - 1));
        pairs.push_back(static_cast<uint16_t>(e.b - 1));
    }
    return static_cast<int>(lines.size());
}

KIT_EXPORT(kit_pairs) const uint16_t* kit_pairs() {
    return pairs.data();
}

// The strokes of the marks of a model of points, into kit_strokes; their count.
KIT_EXPORT(kit_marks) int kit_marks(int model) {
    const loaded& l = the.models[static_cast<std::size_t>(model)];
    strokes.clear();
    if (!ispoints(l.model))
        return 0;
    const fitting f = current();
    for (const auto& v : l.model.vertices) {
        const screenpoint p = f.place(v.x, v.y, v.z);
        if (!markable(p, the.width, the.height))
            continue;
        segment s[2];
        markstrokes({p.x, p.y, 0}, the.now.view.colors.linewidth, s);
        for (const segment& k : s) {
            const double at[6] = {k.x1, k.y1, p.z, k.x2, k.y2, p.z};
            strokes.insert(strokes.end(), at, at + 6);
        }
    }
    return static_cast<int>(strokes.size() / 6);
}

// The axes, when the view shows them: their lines into kit_strokes and their names
// into kit_labels; the count of lines.
KIT_EXPORT(kit_axes) int kit_axes() {
    strokes.clear();
    labels.clear();
    if (!the.now.view.axes)
        return 0;
    picture pic;
    addaxes(current(), the.width, the.height, pic);
    for (const segment& s : pic.axes) {
        const double at[6] = {s.x1, s.y1, 0, s.x2, s.y2, 0};
        strokes.insert(strokes.end(), at, at + 6);
    }
    for (const label& n : pic.labels)
        labels.insert(labels.end(),
                      {static_cast<double>(labelpixel(n.x)), static_cast<double>(labelpixel(n.y)),
                       static_cast<double>(n.text - 'x')});
    return static_cast<int>(pic.axes.size());
}

KIT_EXPORT(kit_strokes) const float* kit_strokes() {
    return strokes.data();
}

// The names of the axes, three numbers each; their count.
KIT_EXPORT(kit_labelcount) int kit_labelcount() {
    return static_cast<int>(labels.size() / 3);
}

KIT_EXPORT(kit_labels) const double* kit_labels() {
    return labels.data();
}

// The caption of the view as it stands, into kit_text; its length in bytes.
KIT_EXPORT(kit_caption) int kit_caption() {
    text = caption(the.models, the.now.view);
    return static_cast<int>(text.size());
}

KIT_EXPORT(kit_text) const char* kit_text() {
    return text.data();
}
