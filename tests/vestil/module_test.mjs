// The web page's module on its own, in Node: the WebAssembly build of vestil's rules,
// taken from a page vestil writes, answers the tables the C++ tests read (controls.txt,
// lines.txt) as the C++ does, and composes the pictures the SVGs hold. Its codes and
// row layout are the build's, printed from the C++ (KIT_BOUNDARY).
//   node module_test.mjs     with KIT_BIN_DIR, KIT_TABLES_DIR and KIT_BOUNDARY set
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

const bin = process.env.KIT_BIN_DIR;
const tables = process.env.KIT_TABLES_DIR;
if (!bin || !tables || !process.env.KIT_BOUNDARY) {
    console.error('usage: KIT_BIN_DIR=... KIT_TABLES_DIR=... KIT_BOUNDARY=... node module_test.mjs');
    process.exit(2);
}
const { boundary } = await import(pathToFileURL(process.env.KIT_BOUNDARY));
const { control: controls, follows, editing, edited, row: field, modes, keys } = boundary;
const dir = mkdtempSync(join(tmpdir(), 'kit-module-'));
after(() => rmSync(dir, { recursive: true, force: true }));

// A table's rows: its lines that are neither blank nor comments, cut at '|' and trimmed.
function table(name) {
    return readFileSync(join(tables, name), 'utf8')
        .split('\n')
        .filter((l) => l.trim() !== '' && !l.startsWith('#'))
        .map((l) => l.split('|').map((f) => f.trim()));
}

// The page vestil writes of a model of the tables' folder with options, and its module
// started on it as the page's script starts it.
async function pageof(model, options, text) {
    if (text === undefined) copyFileSync(join(tables, model), join(dir, model));
    else if (text !== null) {
        mkdirSync(dirname(join(dir, model)), { recursive: true });
        writeFileSync(join(dir, model), text);
    }
    execFileSync(join(bin, 'vestil'), ['--output', 'page.html', ...options, model], { cwd: dir });
    const html = readFileSync(join(dir, 'page.html'), 'utf8');
    const scene = JSON.parse(html.match(/<script type="application\/json" id="scene">([^]*?)<\/script>/)[1]);
    // The module and the models' arrays are deflated, in base64.
    const data = (text) => inflateSync(Buffer.from(text, 'base64'));
    const code = data(html.match(/<script type="application\/wasm" id="module" data-encoding="deflate">([^]*?)<\/script>/)[1]);
    const module = await WebAssembly.compile(code);
    const imports = {};
    for (const i of WebAssembly.Module.imports(module)) {
        imports[i.module] = imports[i.module] || {};
        imports[i.module][i.name] = () => 52;
    }
    const x = (await WebAssembly.instantiate(module, imports)).exports;
    x._initialize();
    const put = (array) => {
        const b = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
        const at = x.kit_alloc(b.length);
        new Uint8Array(x.memory.buffer, at, b.length).set(b);
        return at;
    };
    const row = new Float64Array(scene.view);
    x.kit_begin(scene.width, scene.height, put(row), row.length);
    for (const m of scene.models) {
        const name = Buffer.from(m.name);
        const positions = new Float32Array(new Uint8Array(data(m.positions)).buffer);
        // Vertex numbers as differences from the one before, modulo 2^16.
        const shorts = (text) => {
            const d = text ? new Uint16Array(new Uint8Array(data(text)).buffer) : new Uint16Array(0);
            for (let i = 1; i < d.length; ++i) d[i] += d[i - 1];
            return d;
        };
        const corners = shorts(m.triangles);
        const ends = shorts(m.segments);
        const order = shorts(m.order);
        x.kit_model(put(name), name.length, 'triangles' in m ? 1 : 'segments' in m ? 2 : 0,
            put(positions), m.vertices, put(corners), put(m.marks ? data(m.marks) : new Uint8Array(0)), m.faces || 0,
            put(ends), m.edges || 0, put(order), order.length);
    }
    if (scene.edit) {
        const e = scene.edit;
        const [a, b] = [Buffer.from(e.points), Buffer.from(e.shape)];
        const refused = x.kit_workbench(e.kind, e.m, e.n, e.M, e.N, e.separator ? 1 : 0, put(a), a.length, put(b), b.length);
        assert.equal(refused, 0, 'the workbench starts');
    }
    return {
        x,
        put,
        width: scene.width,
        height: scene.height,
        view: () => new Float64Array(x.memory.buffer, x.kit_view(), field.length).slice(),
        caption() {
            const n = x.kit_caption();
            return Buffer.from(new Uint8Array(x.memory.buffer, x.kit_text(), n)).toString();
        },
    };
}

// The table's keys as the browser names them; the module gives their codes.
const browsernames = { up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', pageup: 'PageUp', esc: 'Escape' };

// A view of the controls' table into the row the module keeps: the view (see
// pageview.h), the keys' list shown and the schemes' step.
function rowof(text, start) {
    const [a0, a1, a2, zoom, mode, diagonals, axes, perspective, schemes, help] = text.split(/\s+/);
    const row = start.slice();
    [row[field.angle0], row[field.angle1], row[field.angle2], row[field.zoom]] = [a0, a1, a2, zoom].map(Number);
    row[field.mode] = modes[mode];
    [row[field.diagonals], row[field.axes], row[field.perspective]] = [diagonals, axes, perspective].map(Number);
    row[field.help] = Number(help);
    row[field.schemes] = Number(schemes);
    return row;
}

test('each key, drag and wheel step moves the view as the C++ controls do', async () => {
    const page = await pageof('cube.dat', ['--line-width', '3']);
    const start = page.view();
    const rows = table('controls.txt');
    assert.ok(rows.length > 20);
    for (const [what, before, control, afterview, effect] of rows) {
        const set = rowof(before, start);
        page.x.kit_setview(page.put(set), set.length);
        const [type, a, b] = control.split(/\s+/);
        let does;
        if (type === 'key') {
            // The page hands on the keys the window has, but for those that save or quit,
            // which it leaves to the browser.
            const name = Buffer.from(browsernames[a] ?? a.toUpperCase());
            const code = page.x.kit_key(page.put(name), name.length);
            if (effect === 'save' || effect === 'quit') assert.equal(code, 0, `${what}: the page takes it`);
            if (code === 0) {
                assert.notEqual(effect, 'redraw', `${what}: the page leaves it`);
                continue;
            }
            does = page.x.kit_react(controls.key, code, 0, 0);
        } else {
            does = page.x.kit_react(controls[type], 0, type === 'drag' ? Number(a) : 0, Number(b ?? a));
        }
        assert.equal(does, follows[effect], `${what}: what follows`);
        const got = page.view();
        const want = rowof(afterview, start);
        for (const k of [field.angle0, field.angle1, field.angle2]) {
            assert.ok(Math.abs(got[k] - want[k]) < 1e-9, `${what}: angle ${k} ${got[k]}`);
        }
        assert.ok(Math.abs(got[field.zoom] - want[field.zoom]) <= 1e-12 * want[field.zoom], `${what}: zoom ${got[field.zoom]}`);
        for (const k of ['mode', 'diagonals', 'axes', 'perspective', 'help', 'schemes']) {
            assert.equal(got[field[k]], want[field[k]], `${what}: ${k}`);
        }
        // The look follows the schemes' step: back at the start's after the last.
        const look = (row) => row.slice(field.background0, field.linewidth + 1);
        if (want[field.schemes] % 4 === 0) assert.deepEqual(look(got), look(start), what);
        else assert.notDeepEqual(look(got), look(start), what);
    }
});

// The segments of an SVG vestil wrote, by the id of their path ("lines", "marks2",
// "axes", ...), in the SVG's coordinates (a pixel's centre at its number plus a half).
function svgsegments(svg) {
    const out = {};
    for (const [, id, d] of svg.matchAll(/<path id="([a-z0-9]+)(?:-\d+)?" d="([^"]*)"/g)) {
        const numbers = d.match(/-?[0-9.]+/g).map(Number);
        out[id] = (out[id] || []).concat(numbers);
    }
    return out;
}

test('each line mode composes the picture the SVG holds and gives the caption the C++ does', async () => {
    const rows = table('lines.txt');
    assert.ok(rows.length > 0);
    for (const [model, mode, diagonals, , caption] of rows) {
        const what = `${model} ${mode} ${diagonals}`;
        const options = ['--lines', mode, '--axes', ...(diagonals === '1' ? ['--diagonals'] : [])];
        const page = await pageof(model, options);
        assert.equal(page.caption(), caption, what);
        execFileSync(join(bin, 'vestil'), ['--output', 'page.svg', ...options, model], { cwd: dir });
        const want = svgsegments(readFileSync(join(dir, 'page.svg'), 'utf8'));
        const strokes = (n) => Array.from(new Float32Array(page.x.memory.buffer, page.x.kit_strokes(), 4 * n));
        const got = {};
        const inks = page.x.kit_compose();
        for (let i = 0; i < inks; ++i) {
            const n = i ? String(i + 1) : '';
            got[`lines${n}`] = strokes(page.x.kit_inklines(i));
            got[`marks${n}`] = strokes(page.x.kit_inkmarks(i));
        }
        got.axes = strokes(page.x.kit_axes());
        for (const [id, numbers] of Object.entries(got)) {
            const svg = want[id] || [];
            assert.equal(numbers.length, svg.length, `${what}: ${id}`);
            numbers.forEach((v, k) => assert.ok(Math.abs(v + 0.5 - svg[k]) <= 0.006, `${what}: ${id} ${k}: ${v}`));
        }
        assert.ok(got.lines.length > 0, `${what}: no lines`);
    }
});

test('a workbench page takes Tab, s, PageUp and PageDown, and leaves q and Esc to the browser', async () => {
    // The cube's corners as a control polygon.
    const corners = readFileSync(join(tables, 'cube.dat'), 'utf8').split('Faces:')[0];
    const page = await pageof('corners.dat', ['--edit', '--polygon', '--steps', '2'], corners);
    const key = (name) => {
        const b = Buffer.from(name);
        return page.x.kit_key(page.put(b), b.length);
    };
    for (const [name, code] of [
        ['Tab', 9],
        ['s', 's'.charCodeAt(0)],
        ['q', 0],
        ['Escape', 0],
        ['PageUp', keys.pageup],
        ['PageDown', keys.pagedown],
    ]) {
        assert.equal(key(name), code, name);
    }
    // Tab picks the first point, the caption names it, and s asks for the downloads.
    assert.equal(page.x.kit_edit(editing.key, 9, 0, 0, 0, 0, 0, 0), edited.redraw);
    assert.match(page.caption(), /point 1 /);
    assert.equal(page.x.kit_edit(editing.key, key('s'), 0, 0, 0, 0, 0, 0), edited.save);
    // The file of points comes back as vestil wrote it: nothing moved.
    const n = page.x.kit_file(0);
    const points = Buffer.from(new Uint8Array(page.x.memory.buffer, page.x.kit_text(), n)).toString();
    assert.equal(points, corners.replace(/ (-?\d+)(?= |\n)/g, ' $1.000000'));
});

test("a workbench page's memory does not grow with drags", async () => {
    const corners = readFileSync(join(tables, 'cube.dat'), 'utf8').split('Faces:')[0];
    const page = await pageof('dragged.dat', ['--edit', '--polygon', '--steps', '2'], corners);
    assert.equal(page.x.kit_edit(editing.key, 9, 0, 0, 0, 0, 0, 0), edited.redraw); // Tab selects a point
    const n = page.x.kit_rings();
    const s = new Float32Array(page.x.memory.buffer, page.x.kit_strokes(), 4 * n).slice();
    const [x, y] = [(s[0] + s[2]) / 2, (s[1] + s[7]) / 2]; // the selected point's square
    // A drag of the point a pixel right, and back, each a step of the history.
    const drags = (count) => {
        for (let k = 0; k < count; ++k) {
            const [from, to] = k % 2 ? [x + 1, x] : [x, x + 1];
            page.x.kit_edit(editing.press, 0, 0, 0, from, y, 0, 0);
            page.x.kit_edit(editing.drag, 0, 0, 0, (from + to) / 2, y, 0, 0);
            assert.equal(page.x.kit_edit(editing.drag, 0, 0, 0, to, y, 1, 0), edited.reshape, 'the point follows');
            page.x.kit_edit(editing.release, 0, 0, 0, to, y, 0, 0);
        }
    };
    drags(12000); // past the undo history's bound
    const settled = page.x.memory.buffer.byteLength;
    drags(20000);
    assert.equal(page.x.memory.buffer.byteLength, settled);
});

test("a workbench page draws its net over its surface", async () => {
    let net = '';
    for (let r = 0; r < 4; ++r) for (let c = 0; c < 4; ++c) net += `${4 * r + c + 1} ${c} ${r} ${(r * c) % 3}\n`;
    const page = await pageof('overnet.dat', ['--edit', '--net', '4x4', '--steps', '3x3'], net);
    const count = page.x.kit_draw();
    const { vertexfloats, segmentvertices, ink } = boundary.draw;
    const floats = new Float32Array(page.x.memory.buffer, page.x.kit_drawlist(), count * vertexfloats * segmentvertices);
    const inks = [];
    for (let k = 0; k < count; ++k) inks.push(floats[k * vertexfloats * segmentvertices + ink]);
    // The net is the first model: its ink is the axes', last in the list.
    const netink = inks[inks.length - 1];
    const surface = inks.findIndex((i) => i !== netink);
    assert.ok(surface >= 0, 'the surface is drawn');
    const surfaceink = inks[surface];
    assert.ok(inks.lastIndexOf(surfaceink) < inks.indexOf(netink), 'every line of the surface comes before the net');
});

test("a workbench page's two downloads are a save when both hold the edit as it stands", async () => {
    const corners = readFileSync(join(tables, 'cube.dat'), 'utf8').split('Faces:')[0];
    const page = await pageof('sub/saved.dat', ['--edit', '--polygon', '--steps', '2', '--curve', 'out/c.dat'], corners);
    const right = (() => {
        const b = Buffer.from('ArrowRight');
        return page.x.kit_key(page.put(b), b.length);
    })();
    const move = () => {
        page.x.kit_edit(editing.key, 9, 0, 0, 0, 0, 0, 0); // Tab
        assert.equal(page.x.kit_edit(editing.key, right, 1, 0, 0, 0, 0, 0), edited.reshape, 'Shift+Right moves it');
    };
    const rows = [
        // the downloads in turn, a move between them or not; whether that saves
        { what: 'points then curve', steps: [1, 2], saved: true },
        { what: 'curve then points', steps: [2, 1], saved: true },
        { what: 'both at once (s)', steps: [3], saved: true },
        { what: 'the points alone', steps: [1], saved: false, half: /unsaved: c\.dat not downloaded/ },
        { what: 'a move between', steps: [1, 'move', 2], saved: false, half: /unsaved: saved\.dat not downloaded/ },
    ];
    for (const r of rows) {
        move();
        assert.match(page.caption().split('\n')[0], /unsaved$/, r.what);
        for (const s of r.steps) {
            if (s === 'move') move();
            else page.x.kit_saved(s);
        }
        const [captionline, note] = page.caption().split('\n');
        if (r.saved) {
            assert.doesNotMatch(captionline, /unsaved/, r.what);
            assert.match(note, /downloaded saved\.dat and c\.dat: saved/, r.what);
        } else {
            assert.match(captionline, r.half, r.what);
            assert.match(note, /still to download to save/, r.what);
        }
    }
});

test('--through starts on the polygon whose kavlen curve passes through the points', async () => {
    // Points of a helix's turn and a jump, in the order of the file, numbered out of order.
    const given = [[0, 0, 0], [1, 2, 0.5], [3, 2.5, -1], [4, 0, 2], [2, -3, 1], [-1, -1, 0.25]];
    const text = given.map((p, i) => `${given.length - i} ${p.join(' ')}\n`).join('');
    writeFileSync(join(dir, 'through.dat'), text);
    const page = await pageof('made.dat', ['--edit', '--polygon', '--steps', '5', '--through', 'through.dat'], null);
    const n = page.x.kit_file(0);
    writeFileSync(join(dir, 'made.dat'), Buffer.from(new Uint8Array(page.x.memory.buffer, page.x.kit_text(), n)));
    execFileSync(join(bin, 'kavlen'), ['--steps', '5', '-q', 'made.dat', 'curve.dat'], { cwd: dir });
    const vertices = readFileSync(join(dir, 'curve.dat'), 'utf8').split('Faces:')[0].trim().split('\n')
        .map((l) => l.trim().split(/\s+/).slice(1).map(Number));
    assert.equal(vertices.length, (given.length - 1) * 5 + 1);
    const extent = Math.max(...[0, 1, 2].map((k) => Math.max(...given.map((p) => p[k])) - Math.min(...given.map((p) => p[k]))));
    given.forEach((p, j) => {
        const v = vertices[5 * j];
        for (const k of [0, 1, 2]) assert.ok(Math.abs(v[k] - p[k]) <= 1e-5 * extent, `point ${j} axis ${k}: ${v[k]}`);
    });

    // Refused: too few points, or a file of points that is not one.
    for (const [points, polygon, why] of [
        ['1 1 2 3\n', null, /at least two/],
        ['1 0 0 0\n2 1 1 1\n', 'not points\n', /no kit file of points/],
    ]) {
        writeFileSync(join(dir, 'few.dat'), points);
        if (polygon === null) rmSync(join(dir, 'p.dat'), { force: true });
        else writeFileSync(join(dir, 'p.dat'), polygon);
        assert.throws(() => execFileSync(join(bin, 'vestil'), ['--edit', '--polygon', '--through', 'few.dat', '--output', 'x.html', 'p.dat'], { cwd: dir, stdio: 'pipe' }),
            (e) => e.status === 1 && why.test(e.stderr.toString()));
    }
});

test("a workbench page's form sends its whole text as one typed edit", async () => {
    const corners = readFileSync(join(tables, 'cube.dat'), 'utf8').split('Faces:')[0];
    const page = await pageof('typed.dat', ['--edit', '--polygon', '--steps', '2'], corners);
    const key = (name) => {
        const b = Buffer.from(name);
        return page.x.kit_key(page.put(b), b.length);
    };
    const field = () => {
        const n = page.x.kit_field();
        return n < 0 ? null : Buffer.from(new Uint8Array(page.x.memory.buffer, page.x.kit_text(), n)).toString();
    };
    const typed = (text) => {
        const b = Buffer.from(text);
        return page.x.kit_typed(page.put(b), b.length);
    };
    const points = () => {
        const n = page.x.kit_file(0);
        return Buffer.from(new Uint8Array(page.x.memory.buffer, page.x.kit_text(), n)).toString();
    };
    assert.equal(key('Enter'), 13);
    assert.equal(field(), null);
    page.x.kit_edit(editing.key, 9, 0, 0, 0, 0, 0, 0); // Tab: point 1
    assert.equal(page.x.kit_edit(editing.key, key('Enter'), 0, 0, 0, 0, 0, 0), edited.redraw);
    assert.equal(field(), '0 0 0');
    // Refused: the field stays open and the caption's note says why.
    assert.equal(typed('0 0'), edited.redraw);
    assert.equal(field(), '0 0');
    assert.match(page.caption().split('\n')[1], /refused: three coordinates are needed/);
    // Applied: the field closes, the file holds the point, and u takes it back at once.
    assert.equal(typed(' 0 0 1.5 '), edited.reshape);
    assert.equal(field(), null);
    assert.match(points(), /^1 0\.000000 0\.000000 1\.500000\n/);
    assert.equal(page.x.kit_edit(editing.key, key('u'), 0, 0, 0, 0, 0, 0), edited.reshape);
    assert.equal(points(), corners.replace(/ (-?\d+)(?= |\n)/g, ' $1.000000'));
});

// The quick frame's RGBA pixels against the picture composed of the same view: every
// lit pixel lies on a line of it, and every line lights pixels.
function quickmatches(page, what) {
    const [w, h] = [page.width, page.height];
    const px = new Uint8Array(page.x.memory.buffer, page.x.kit_quick(), 4 * w * h).slice();
    const bg = page.x.kit_background();
    const ground = [(bg >> 16) & 255, (bg >> 8) & 255, bg & 255];
    page.x.kit_compose();
    const n = page.x.kit_inklines(0);
    const s = Array.from(new Float32Array(page.x.memory.buffer, page.x.kit_strokes(), 4 * n));
    const near = (x, y) => {
        for (let k = 0; k < s.length; k += 4) {
            const [dx, dy] = [s[k + 2] - s[k], s[k + 3] - s[k + 1]];
            const l2 = dx * dx + dy * dy;
            const t = l2 > 0 ? Math.max(0, Math.min(1, ((x - s[k]) * dx + (y - s[k + 1]) * dy) / l2)) : 0;
            if (Math.hypot(x - s[k] - t * dx, y - s[k + 1] - t * dy) <= 1) return true;
        }
        return false;
    };
    let lit = 0;
    for (let i = 0; i < w * h; ++i) {
        assert.equal(px[4 * i + 3], 255, `${what}: opaque`);
        if (ground.every((v, k) => px[4 * i + k] === v)) continue;
        ++lit;
        assert.ok(near(i % w, Math.floor(i / w)), `${what}: pixel ${i % w},${Math.floor(i / w)} is on no line`);
    }
    for (let k = 0; k < s.length; k += 4) {
        const [x, y] = [Math.round((s[k] + s[k + 2]) / 2), Math.round((s[k + 1] + s[k + 3]) / 2)];
        assert.ok([0, 1, -1].some((d) => !ground.every((v, c) => px[4 * ((y + d) * w + x) + c] === v) ||
            !ground.every((v, c) => px[4 * (y * w + x + d) + c] === v)), `${what}: line ${k / 4} is not drawn`);
    }
    return lit;
}

test("a quick frame lights the composed picture's lines, in pixels kept from frame to frame", async () => {
    const page = await pageof('cube.dat', ['--lines', 'all']);
    const at = page.x.kit_quick();
    assert.ok(quickmatches(page, 'the first view') > 0);
    const settled = page.x.memory.buffer.byteLength;
    for (let k = 0; k < 50; ++k) {
        assert.equal(page.x.kit_react(controls.drag, 0, 3, 2), follows.redraw);
        assert.equal(page.x.kit_quick(), at, 'the same pixels');
    }
    assert.equal(page.x.memory.buffer.byteLength, settled);
    quickmatches(page, 'turned');
});
