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
#include "pointers.h"
#include "preview.h"
#include "workbench.h"

#include "boundary.h"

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
    pointers touch;                    // the pointers down on the picture, the wheel
    // The quick frames: the window's painter, and its RGBA pixels, kept from frame to
    // frame so a frame takes no memory once the first is drawn.
    edit::preview quick;
    std::vector<uint8_t> quickpixels;
};

pagescene the;
std::vector<float> strokes; // x1, y1, x2, y2 in picture coordinates
std::vector<float> drawn;   // see kit_draw
std::vector<double> row;    // see kit_view
std::string text;
std::vector<unsigned char> glyphs; // see kit_glyphs
// The picture last composed: its strokes by ink, the inks, the axes and their names.
inkstrokes composed;
std::vector<rgb> composedinks;
std::vector<segment> axes;
std::vector<double> labels; // x, y and the axis (0, 1, 2) of each name
std::vector<segment> dots;  // the names' pixels, for kit_draw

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

// Adds segments to the draw list in one ink and half-width (see boundary.h).
void lay(const std::vector<segment>& from, rgb ink, double halfwidth) {
    const float h = static_cast<float>(halfwidth), k = static_cast<float>(packed(ink));
    for (const segment& s : from) {
        const float v[page::vertexfloats] = {static_cast<float>(s.x1),
                                             static_cast<float>(s.y1),
                                             static_cast<float>(s.x2),
                                             static_cast<float>(s.y2),
                                             h,
                                             k};
        for (int c = 0; c < page::segmentvertices; ++c)
            drawn.insert(drawn.end(), v, v + page::vertexfloats);
    }
}

int code(edit::editeffect does) {
    switch (does) {
    case edit::editeffect::redraw:
        return static_cast<int>(page::edited::redraw);
    case edit::editeffect::reshape:
        // New steps make new faces: the quick frames' edges and triangles are made again.
        if (the.bench && the.bench->newfaces)
            the.quick.faceschanged();
        return static_cast<int>(page::edited::reshape);
    case edit::editeffect::save:
        return static_cast<int>(page::edited::save);
    default:
        return static_cast<int>(page::edited::none);
    }
}

// dy steps of the wheel, or of a pinch.
int wheelsteps(int dy) {
    if (dy == 0)
        return static_cast<int>(page::edited::none);
    const control c{control::wheel, 0, 0, dy};
    if (the.bench)
        return code(the.bench->handle({}, c, the.width, the.height));
    now() = react(now(), c, the.start).after;
    return static_cast<int>(page::edited::redraw);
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
    the.touch = pointers(the.width, the.height);
}

// The font's glyphs of the axes' names, x, y and z, 8 bytes each (a row a byte, the
// leftmost pixel in the high bit), as the PNG draws them: n bytes.
KIT_EXPORT(kit_glyphs) void kit_glyphs(const unsigned char* bytes, std::size_t n) {
    glyphs.assign(bytes, bytes + n);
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
    m.vertices.reserve(static_cast<std::size_t>(std::max(vertices, 0)));
    m.faces.reserve(static_cast<std::size_t>(std::max(faces, 0)));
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

// A control, as react() takes it (page::controltype): a key, a drag of dx, dy pixels,
// or dy steps of the wheel. Returns what follows (page::follows).
KIT_EXPORT(kit_react) int kit_react(int type, int key, int dx, int dy) {
    using page::controltype;
    const control c{type == static_cast<int>(controltype::drag)    ? control::drag
                    : type == static_cast<int>(controltype::wheel) ? control::wheel
                                                                   : control::pressed,
                    key, dx, dy};
    const reaction r = react(now(), c, the.start);
    now() = r.after;
    return static_cast<int>(r.does);
}

// The view as it stands, a row as packview gives it; then the keys' list shown or not
// and the scheme's step (page::rowlength numbers).
KIT_EXPORT(kit_view) const double* kit_view() {
    row = packview(now().view);
    row.resize(page::rowlength);
    row[page::helpfield] = now().help ? 1 : 0;
    row[page::schemesfield] = now().schemes;
    return row.data();
}

// Sets the view as it stands from a row as kit_view gives it; the look is the start's
// scheme of the row's step, as the c key would have made it.
KIT_EXPORT(kit_setview) void kit_setview(const double* row, std::size_t n) {
    const std::size_t fields = viewfields;
    now().view = unpackview(row, n < fields ? n : fields);
    now().help = n > page::helpfield && row[page::helpfield] != 0;
    now().schemes = n > page::schemesfield ? static_cast<int>(row[page::schemesfield]) : 0;
    now().view.colors = scheme(the.start.colors, now().schemes);
}

KIT_EXPORT(kit_background) uint32_t kit_background() {
    return packed(now().view.colors.background);
}

// The picture of the view as it stands, as the PNG draws it: the runs of each line left
// in view (crumbs dropped, touching runs joined), the marks in view, the axes and their
// names. Returns the number of inks; kit_inklines and kit_inkmarks give an ink's strokes
// into kit_strokes, and kit_axes the axes' strokes (their count each).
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

// The picture of the view as it stands as the page draws it, in one list (see
// boundary.h) that kit_drawlist gives: the lines of every model, then the marks, then
// the axes and their names, each over the last, in the PNG's order, the axes in the
// first ink. A workbench draws its net (the first ink) last, over its surface, and its
// rings over the marks. The names are the PNG's font, a dot of one pixel a pixel.
// Returns the count of segments. The list is kept from call to call, so a frame makes
// nothing once the largest has been seen.
KIT_EXPORT(kit_draw) int kit_draw() {
    const int inks = kit_compose();
    drawn.clear();
    const double halfwidth = now().view.colors.linewidth / 2;
    for (int k = 0; k < inks; ++k) {
        const auto i = static_cast<std::size_t>(the.bench ? inks - 1 - k : k);
        lay(composed.lines[i], composedinks[i], halfwidth);
    }
    for (int i = 0; i < inks; ++i)
        lay(composed.marks[static_cast<std::size_t>(i)], composedinks[static_cast<std::size_t>(i)],
            halfwidth);
    if (the.bench)
        lay(the.bench->rings(current()), the.bench->ringink(), 0.5);
    const rgb first = composedinks.empty() ? now().view.colors.color : composedinks[0];
    lay(axes, first, halfwidth);
    dots.clear();
    for (std::size_t l = 0; l + 2 < labels.size(); l += 3) {
        const double x = labels[l], y = labels[l + 1];
        const auto glyph = static_cast<std::size_t>(8 * labels[l + 2]);
        for (std::size_t row = 0; row < 8 && glyph + row < glyphs.size(); ++row)
            for (int col = 0; col < 8; ++col)
                if (glyphs[glyph + row] & (0x80 >> col))
                    dots.push_back({x + col, y + static_cast<double>(row), x + col,
                                    y + static_cast<double>(row)});
    }
    lay(dots, first, 0.5);
    return static_cast<int>(drawn.size() / (page::vertexfloats * page::segmentvertices));
}

KIT_EXPORT(kit_drawlist) const float* kit_drawlist() {
    return drawn.data();
}

// The quick frame of the view as it stands, as the window's editor draws every frame: a
// depth buffer, lines a pixel wide, no smoothing, the axes without their names; a
// workbench's rings too. Its width x height RGBA pixels, row by row from the top, stay
// in the module's memory (the same place from call to call) until the next call.
KIT_EXPORT(kit_quick) const uint8_t* kit_quick() {
    const std::size_t n =
        static_cast<std::size_t>(the.width) * static_cast<std::size_t>(the.height);
    if (the.quickpixels.size() != 4 * n)
        the.quickpixels.assign(4 * n, 255); // opaque: the frame never sets the fourth byte
    const edit::pixelspan page{the.quickpixels.data(), the.width, the.height, 4};
    the.quick.draw(models(), now().view, frame(), page);
    if (the.bench)
        for (const segment& k : the.bench->rings(current()))
            edit::pixelline(page, k.x1, k.y1, k.x2, k.y2, the.bench->ringink());
    return the.quickpixels.data();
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
    const std::string_view k(name, length);
    int code = 0;
    // The browser's names of the keys that type no character are the key tables' own: the
    // viewer's, and a workbench's too.
    for (const keyrow& row : keytable())
        if (!row.browser.empty() && row.browser == k)
            code = row.key;
    if (the.bench)
        for (const edit::editkeyrow& row : edit::editkeytable())
            if (!row.browser.empty() && row.browser == k)
                code = row.key;
    if (k.size() == 1 && static_cast<unsigned char>(k[0]) >= 0x20 &&
        static_cast<unsigned char>(k[0]) < 0x7f)
        code = k[0] >= 'A' && k[0] <= 'Z' ? k[0] - 'A' + 'a' : k[0];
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

// An event of the workbench (page::edittype): a key (with shift and ctrl), a press, a
// drag, a release, or the cursor over the picture, all at (x, y) in picture pixels; a
// drag also moves by whole pixels dx, dy, which turn the view when the press found no
// point. Returns what follows (page::edited): a new picture of the view, or of new
// models, or the files to download.
KIT_EXPORT(kit_edit)
int kit_edit(int type, int key, int shift, int ctrl, double x, double y, int dx, int dy) {
    if (!the.bench)
        return static_cast<int>(page::edited::none);
    using page::edittype;
    edit::editevent e;
    control asview{control::pressed, key, 0, 0};
    e.type = type == static_cast<int>(edittype::press)     ? edit::editevent::press
             : type == static_cast<int>(edittype::drag)    ? edit::editevent::drag
             : type == static_cast<int>(edittype::release) ? edit::editevent::release
             : type == static_cast<int>(edittype::hover)   ? edit::editevent::hover
                                                           : edit::editevent::pressed;
    if (e.type == edit::editevent::drag)
        asview = {control::drag, 0, dx, dy};
    e.key = key;
    e.shift = shift != 0;
    e.ctrl = ctrl != 0;
    e.x = x;
    e.y = y;
    return code(the.bench->handle(e, asview, the.width, the.height));
}

// A pointer (page::pointertype) pressed, moved or lifted at (x, y) from the picture's
// top left corner in the browser's pixels, the picture shown shownwidth x shownheight
// of them: the rules of pointers.h make it a press, drag, release or hover of the
// workbench, a drag of the view, or a pinch's steps of the wheel. Returns what follows
// (page::edited).
KIT_EXPORT(kit_pointer)
int kit_pointer(int type, int id, double x, double y, double shownwidth, double shownheight) {
    using page::pointertype;
    pointerevent p;
    p.type = type == static_cast<int>(pointertype::down) ? pointerevent::down
             : type == static_cast<int>(pointertype::up) ? pointerevent::up
                                                         : pointerevent::move;
    p.id = id;
    p.x = x;
    p.y = y;
    p.shownwidth = shownwidth;
    p.shownheight = shownheight;
    const gesture g = the.touch.take(p);
    if (g.type == gesture::wheel)
        return wheelsteps(g.dy);
    if (g.type == gesture::none)
        return static_cast<int>(page::edited::none);
    if (!the.bench) {
        // The viewer turns by whole pixels and has no use for the rest.
        if (g.type != gesture::drag || (g.dx == 0 && g.dy == 0))
            return static_cast<int>(page::edited::none);
        now() = react(now(), {control::drag, 0, g.dx, g.dy}, the.start).after;
        return static_cast<int>(page::edited::redraw);
    }
    using page::edittype;
    const edittype t = g.type == gesture::press     ? edittype::press
                       : g.type == gesture::drag    ? edittype::drag
                       : g.type == gesture::release ? edittype::release
                                                    : edittype::hover;
    return kit_edit(static_cast<int>(t), 0, 0, 0, g.x, g.y, g.dx, g.dy);
}

// The wheel scrolled by deltay in the browser's delta mode (0 pixels, 1 lines, 2
// pages), positive towards the user. Returns what follows (page::edited).
KIT_EXPORT(kit_wheel) int kit_wheel(double deltay, int mode) {
    return wheelsteps(the.touch.wheel(deltay, mode));
}

// The line under the picture that tells what the device offers: touch when it has a
// touch screen, mouse when it has a mouse (or nothing else); into kit_text, its length.
KIT_EXPORT(kit_hint) int kit_hint(int touch, int mouse) {
    std::vector<std::string> ways;
    if (touch && the.bench)
        ways.push_back("tap a point to pick it and drag it to move it");
    if (touch)
        ways.push_back("drag a finger to turn, pinch to zoom");
    if (mouse && the.bench)
        ways.push_back("drag a point to move it, Tab to pick one");
    if (mouse)
        ways.push_back("drag to turn, wheel to zoom, h for the keys");
    text.clear();
    for (const std::string& w : ways)
        text += (text.empty() ? "" : "; ") + w;
    if (!text.empty()) {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        text += '.';
    }
    return static_cast<int>(text.size());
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
    // The form is applied even where the editor would leave the key to the view.
    return code(does == edit::editeffect::view ? edit::editeffect::redraw : does);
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
// picture coordinates into kit_strokes; their count.
KIT_EXPORT(kit_rings) int kit_rings() {
    return strokesof(the.bench ? the.bench->rings(current()) : std::vector<segment>{});
}
