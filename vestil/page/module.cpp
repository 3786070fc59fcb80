// The web page's module: vestil's own rules, compiled to WebAssembly, behind a few C
// functions the page's script calls. The script keeps only the browser's side (WebGL,
// events, layout, downloads); the picture of each view (composed by the code that draws
// the PNG, SVG and PDF), the caption, what each key, drag and wheel step does, and the
// workbench of vestil --edit come from here, so the page cannot drift from the pictures
// or the generators. Results go into buffers the module owns, valid until the next call.
#include "caption.h"
#include "colors.h"
#include "controls.h"
#include "fit.h"
#include "lines.h"
#include "names.h"
#include "pageview.h"
#include "workbench.h"

#include "keys.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#define KIT_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace kit::vestil {
namespace {

struct pagescene {
    std::vector<loaded> models;
    viewstate start;
    windowview now;
    int width = 1, height = 1;
    // The workbench of a page of vestil --edit, which then holds the models and the view.
    std::unique_ptr<edit::workbench> bench;
    std::string pointsname, shapename; // the names the downloads take
};

pagescene the;
std::vector<float> strokes; // x1, y1, x2, y2 in picture coordinates
std::vector<float> quads;   // see kit_quads
std::vector<double> row;    // see kit_view
std::string text;
// The picture last composed: its strokes by ink, the inks, the axes and their names.
inkstrokes composed;
std::vector<rgb> composedinks;
std::vector<segment> axes;
std::vector<double> labels; // x, y and the axis (0, 1, 2) of each name

std::vector<loaded>& models() {
    return the.bench ? the.bench->models : the.models;
}

windowview& now() {
    return the.bench ? the.bench->shown : the.now;
}

const sphere* frame() {
    return the.bench ? &the.bench->frame : nullptr;
}

fitting current() {
    return fit(models(), now().view, the.width, the.height, frame());
}

int strokesof(const std::vector<segment>& from) {
    strokes.clear();
    for (const segment& s : from)
        strokes.insert(strokes.end(), {static_cast<float>(s.x1), static_cast<float>(s.y1),
                                       static_cast<float>(s.x2), static_cast<float>(s.y2)});
    return static_cast<int>(from.size());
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
    return static_cast<int>(the.models.size() - 1);
}

// A control, as react() takes it: type 0 a key, 1 a drag of dx, dy pixels, 2 dy steps
// of the wheel. Returns what follows: 0 nothing, 1 a new picture, 2 save, 3 quit.
KIT_EXPORT(kit_react) int kit_react(int type, int key, int dx, int dy) {
    const control c{type == 1   ? control::drag
                    : type == 2 ? control::wheel
                                : control::pressed,
                    key, dx, dy};
    const reaction r = react(now(), c, the.start);
    now() = r.after;
    return static_cast<int>(r.does);
}

// The view as it stands, a row as packview gives it; then the keys' list shown or not
// and the scheme's step.
KIT_EXPORT(kit_view) const double* kit_view() {
    row = packview(now().view);
    row.push_back(now().help ? 1 : 0);
    row.push_back(now().schemes);
    return row.data();
}

// Sets the view as it stands from a row as kit_view gives it; the look is the start's
// scheme of the row's step, as the c key would have made it.
KIT_EXPORT(kit_setview) void kit_setview(const double* row, std::size_t n) {
    const std::size_t fields = packview(viewstate{}).size();
    now().view = unpackview(row, n < fields ? n : fields);
    now().help = n > fields && row[fields] != 0;
    now().schemes = n > fields + 1 ? static_cast<int>(row[fields + 1]) : 0;
    now().view.colors = scheme(the.start.colors, now().schemes);
}

KIT_EXPORT(kit_background) uint32_t kit_background() {
    return packed(now().view.colors.background);
}

// The picture of the view as it stands, as the PNG draws it: the runs of each line left
// in view (crumbs dropped, touching runs joined), the marks in view, the axes and their
// names. Returns the number of inks; kit_inklines and kit_inkmarks give an ink's strokes
// into kit_strokes, kit_axes the axes' strokes (their count each), kit_composedink the
// ink's colour, and kit_labels the names (kit_labelcount of them).
KIT_EXPORT(kit_compose) int kit_compose() {
    const picture pic = compose(models(), now().view, the.width, the.height, {}, frame());
    composed = byink(pic);
    composedinks = pic.inks;
    composedinks.resize(composed.lines.size(), pic.inks.empty() ? rgb{} : pic.inks.back());
    axes = pic.axes;
    labels.clear();
    for (const label& n : pic.labels)
        labels.insert(labels.end(),
                      {static_cast<double>(labelpixel(n.x)), static_cast<double>(labelpixel(n.y)),
                       static_cast<double>(n.text - 'x')});
    return static_cast<int>(composed.lines.size());
}

KIT_EXPORT(kit_composedink) uint32_t kit_composedink(int ink) {
    return packed(composedinks.at(static_cast<std::size_t>(ink)));
}

KIT_EXPORT(kit_inklines) int kit_inklines(int ink) {
    return strokesof(composed.lines.at(static_cast<std::size_t>(ink)));
}

KIT_EXPORT(kit_inkmarks) int kit_inkmarks(int ink) {
    return strokesof(composed.marks.at(static_cast<std::size_t>(ink)));
}

KIT_EXPORT(kit_axes) int kit_axes() {
    return strokesof(axes);
}

KIT_EXPORT(kit_strokes) const float* kit_strokes() {
    return strokes.data();
}

// The strokes of kit_strokes as the page's line shader takes them: each segment's four
// quad vertices, each vertex both ends (x1, y1, x2, y2), 16 floats a segment. The buffer
// is kept from call to call, so a frame makes nothing once the largest has been seen.
KIT_EXPORT(kit_quads) const float* kit_quads() {
    quads.resize(strokes.size() * 4);
    for (std::size_t i = 0; i < strokes.size(); i += 4)
        for (std::size_t v = 0; v < 4; ++v)
            std::copy_n(strokes.data() + i, 4, quads.data() + 4 * i + 4 * v);
    return quads.data();
}

KIT_EXPORT(kit_labelcount) int kit_labelcount() {
    return static_cast<int>(labels.size() / 3);
}

KIT_EXPORT(kit_labels) const double* kit_labels() {
    return labels.data();
}

// The caption of the view as it stands, into kit_text; its length in bytes.
KIT_EXPORT(kit_caption) int kit_caption() {
    if (the.bench) {
        text = the.bench->caption(false); // the page shows the field in its form
        if (!the.bench->state.note.empty())
            text += "\n" + printablename(the.bench->state.note);
    } else {
        text = caption(the.models, now().view);
    }
    return static_cast<int>(text.size());
}

KIT_EXPORT(kit_text) const char* kit_text() {
    return text.data();
}

// The list of keys the page shows on h, a line each.
KIT_EXPORT(kit_keyhelp) int kit_keyhelp() {
    text.clear();
    for (const std::string& line : the.bench ? edit::editkeyhelp(true) : keyhelp(true))
        text += line + "\n";
    return static_cast<int>(text.size());
}

// The code of a key the browser names (its KeyboardEvent.key, length bytes), as the
// controls take it: a character in lower case, or a code of keys.h; 0 for a key the
// page leaves to the browser, as it does every key that would save or quit the window
// (a workbench saves by download, so its s is taken).
KIT_EXPORT(kit_key) int kit_key(const char* name, std::size_t length) {
    static constexpr struct {
        std::string_view name;
        int code;
    } named[] = {
        {"ArrowUp", kit::device::keyup},
        {"ArrowDown", kit::device::keydown},
        {"ArrowLeft", kit::device::keyleft},
        {"ArrowRight", kit::device::keyright},
        {"PageUp", kit::device::keypageup},
        {"PageDown", kit::device::keypagedown},
        {"Tab", '\t'},
        {"Escape", 27},
    };
    const std::string_view k(name, length);
    int code = 0;
    for (const auto& n : named)
        if (n.name == k)
            code = n.code;
    if (k.size() == 1 && static_cast<unsigned char>(k[0]) >= 0x20 &&
        static_cast<unsigned char>(k[0]) < 0x7f)
        code = k[0] >= 'A' && k[0] <= 'Z' ? k[0] - 'A' + 'a' : k[0];
    // A workbench's field of typed coordinates opens on Enter.
    if (the.bench && k == "Enter")
        code = '\r';
    if (the.bench && k == "Backspace")
        code = 8;
    if (!the.bench &&
        (code == '\t' || code == kit::device::keypageup || code == kit::device::keypagedown))
        return 0; // the viewer has no use for them; the browser keeps them
    if (windowonly(code) && !(the.bench && code == 's'))
        return 0;
    return code;
}

// ---- The workbench ------------------------------------------------------------------

// Makes the page a workbench over the model of points already given (model 0): the
// surface (kind 0) of a net of m x n points, or the curve (1) of a polygon, at steps
// M x N (a curve's N). The surface or curve becomes model 1. The names are the
// downloads' (pointsname the file of points, shapename the surface or curve), and
// separator whether the file of points ended with the separator line. Returns 0, or the
// status of the refusal vestil would give, with its message in kit_text.
KIT_EXPORT(kit_workbench)
int kit_workbench(int type, int m, int n, int M, int N, int separator, const char* pointsname,
                  std::size_t pointslength, const char* shapename, std::size_t shapelength) {
    if (the.models.empty())
        return 1;
    const edit::shape kind = type == 1 ? edit::shape::curve : edit::shape::surface;
    edit::editstate state;
    int status = 0;
    text = edit::begin(kind, m, n, M, N, the.models[0], state, status);
    if (!text.empty())
        return status == 0 ? 1 : status;
    the.pointsname.assign(pointsname, pointslength);
    the.shapename.assign(shapename, shapelength);
    edit::numbering numbers = edit::numberingof(the.models[0], kind, separator != 0);
    the.bench = std::make_unique<edit::workbench>(
        std::move(state), the.models[0], std::move(numbers), the.shapename, the.start, true);
    the.bench->filenames[0] = the.pointsname;
    the.bench->filenames[1] = the.shapename;
    return 0;
}

// An event of the workbench: type 0 a key (with shift and ctrl), 1 a press, 2 a drag,
// 3 a release, 4 the cursor over the picture, all at (x, y) in picture pixels; a drag
// also moves by whole pixels dx, dy, which turn the view when the press found no
// point; 5 dy steps of the wheel. Returns 0 nothing, 1 a new picture of the view, 2 a
// new picture of new models, 3 download the files.
KIT_EXPORT(kit_edit)
int kit_edit(int type, int key, int shift, int ctrl, double x, double y, int dx, int dy) {
    if (!the.bench)
        return 0;
    edit::editevent e;
    control asview{control::pressed, key, 0, 0};
    e.type = type == 1   ? edit::editevent::press
             : type == 2 ? edit::editevent::drag
             : type == 3 ? edit::editevent::release
             : type == 4 ? edit::editevent::hover
                         : edit::editevent::pressed;
    if (type == 2)
        asview = {control::drag, 0, dx, dy};
    if (type == 5)
        asview = {control::wheel, 0, 0, dy};
    e.key = key;
    e.shift = shift != 0;
    e.ctrl = ctrl != 0;
    e.x = x;
    e.y = y;
    switch (the.bench->handle(e, asview, the.width, the.height)) {
    case edit::editeffect::redraw:
        return 1;
    case edit::editeffect::reshape:
        return 2;
    case edit::editeffect::save:
        return 3;
    default:
        return 0;
    }
}

// The workbench's field of typed coordinates (Enter opens it on the selected point)
// into kit_text, its length; -1 while it is closed.
KIT_EXPORT(kit_field) int kit_field() {
    if (!the.bench || !the.bench->state.typing)
        return -1;
    text = the.bench->state.field;
    return static_cast<int>(text.size());
}

// The whole text of the page's form of typed coordinates (length bytes), applied to the
// selected point as Enter applies the field. Returns as kit_edit does; a refused text
// leaves the field open, with the note in the caption.
KIT_EXPORT(kit_typed) int kit_typed(const char* typed, std::size_t length) {
    if (!the.bench)
        return 0;
    edit::editevent e;
    e.type = edit::editevent::typed;
    e.text.assign(typed, length);
    const control none{control::pressed, 0, 0, 0};
    const edit::editeffect does = the.bench->handle(e, none, the.width, the.height);
    return does == edit::editeffect::reshape ? 2 : does == edit::editeffect::none ? 0 : 1;
}

// The files a save gives, byte for byte what vestil's window writes: the file of
// points (which 0) and the surface or curve (1) into kit_text, their length; and
// their names, which 2 and 3.
KIT_EXPORT(kit_file) int kit_file(int which) {
    text.clear();
    if (the.bench) {
        const std::string points = edit::pointstext(the.bench->state, the.bench->numbers);
        text = which == 0   ? points
               : which == 1 ? edit::shapetext(the.bench->state, points)
               : which == 2 ? the.pointsname
                            : the.shapename;
    }
    return static_cast<int>(text.size());
}

// The downloads handed to the browser: bit 0 the file of points, bit 1 the surface or
// curve. Both of the edit as it stands are a save, whether together (s) or one by one
// (their buttons), as the window's s writes both.
KIT_EXPORT(kit_saved) void kit_saved(int which) {
    if (!the.bench)
        return;
    for (int k = 0; k < 2; ++k)
        if (which & (1 << k))
            the.bench->downloaded(k);
}

// The rings around the selected point and the one under the cursor, as strokes in
// picture coordinates into kit_strokes; their count. kit_ringink gives their colour.
KIT_EXPORT(kit_rings) int kit_rings() {
    return strokesof(the.bench ? the.bench->rings(current()) : std::vector<segment>{});
}

KIT_EXPORT(kit_ringink) uint32_t kit_ringink() {
    return the.bench ? packed(the.bench->ringink()) : 0;
}
