// The page vestil writes: the browser's side of the picture. Every rule of what the
// picture shows is vestil's own C++, compiled to the WebAssembly module embedded in the
// page: the module composes each view's picture with the code that draws the PNG (the
// fit, the lines each mode keeps, hidden lines cut, the marks, the axes), and answers the
// caption, what each key, drag and wheel step does, and the workbench of vestil --edit.
// This script decodes the models, hands them and the events to the module, draws the
// strokes it answers with WebGL 2, and offers the workbench's downloads. Each stroke is
// drawn as the PNG draws it: a band of the line width with round ends, every pixel
// covered in proportion to how much of it the band covers, worked out on the card.
'use strict';

(() => {
    // Everything but the first picture: it waits until the PNG has been painted.
    function page() {
        const scene = JSON.parse(document.getElementById('scene').textContent);
        const width = scene.width;
        const height = scene.height;

        const canvas = document.getElementById('view');
        const first = document.getElementById('first');
        const note = document.getElementById('why');
        const captionline = document.getElementById('caption');
        const keys = document.getElementById('keys');

        // A page of vestil --edit: the workbench's start, which the module takes up.
        const bench = scene.edit || null;

        const control = { key: 0, drag: 1, wheel: 2 };
        const effect = { none: 0, redraw: 1 };
        // What the workbench's events give: the module's kit_edit.
        const editing = { key: 0, press: 1, drag: 2, release: 3, hover: 4 };
        const edited = { none: 0, redraw: 1, reshape: 2, save: 3 };

        // A gesture's scale, the browser's own: the pixels two fingers spread or close for one
        // step of the wheel.
        const pinchstep = 40;

        // ---- The models, from base64 little-endian arrays -------------------------------

        function bytes(text) {
            if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text || '');
            const s = atob(text || '');
            const b = new Uint8Array(s.length);
            for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
            return b;
        }

        const littleendian = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

        function floats(text) {
            const b = bytes(text);
            const n = b.length >> 2;
            if (littleendian) return new Float32Array(b.buffer, 0, n);
            const view = new DataView(b.buffer);
            const out = new Float32Array(n);
            for (let i = 0; i < n; ++i) out[i] = view.getFloat32(4 * i, true);
            return out;
        }

        function shorts(text) {
            const b = bytes(text);
            const n = b.length >> 1;
            if (littleendian) return new Uint16Array(b.buffer, 0, n);
            const out = new Uint16Array(n);
            for (let i = 0; i < n; ++i) out[i] = b[2 * i] | (b[2 * i + 1] << 8);
            return out;
        }

        const models = scene.models.map((m) => ({
            name: m.name,
            vertices: m.vertices,
            faces: m.faces || 0,
            edges: m.edges || 0,
            // 1: a model of faces, 2: of edges, 0: of points or of nothing.
            kind: 'triangles' in m ? 1 : 'segments' in m ? 2 : 0,
            positions: floats(m.positions),
            triangles: m.triangles ? shorts(m.triangles) : null, // from vertex 0
            marks: m.marks ? bytes(m.marks) : null, // bit k: the edge from corner k
            segments: m.segments ? shorts(m.segments) : null,
            order: m.order ? shorts(m.order) : null, // the file's order of the points
        }));

        // ---- The module ---------------------------------------------------------------------

        // The module's exports behind plain calls. Its memory may grow at any call, so every
        // view of it is taken afresh and copied out before the next call.
        function rules(instance) {
            const x = instance.exports;
            if (x._initialize) x._initialize();
            const memory = () => x.memory.buffer;
            const put = (array) => {
                const b = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
                const at = x.kit_alloc(b.length);
                new Uint8Array(memory(), at, b.length).set(b);
                return at;
            };
            const rgb = (v) => [(v >> 16) & 255, (v >> 8) & 255, v & 255];
            // Views of the module's memory, made again only when it grows.
            let f32 = new Float32Array(0);
            let f64 = new Float64Array(0);
            const heap = () => {
                if (f32.buffer !== memory()) f32 = new Float32Array(memory());
                return f32;
            };
            const heap64 = () => {
                if (f64.buffer !== memory()) f64 = new Float64Array(memory());
                return f64;
            };
            let counted = 0;
            // n strokes of kit_strokes laid out as quads: where they start in heap().
            const quads = (n) => {
                counted = n;
                return x.kit_quads() >> 2;
            };
            const inkrgb = [0, 0, 0];
            const viewnow = { linewidth: 1, help: false };
            const row = new Float64Array(scene.view);
            const at = put(row);
            x.kit_begin(width, height, at, row.length);
            x.kit_free(at);
            const encoder = new TextEncoder();
            // Calls f with a text's bytes placed in the module's memory, and its length;
            // they are freed after.
            const withtext = (value, f) => {
                const b = encoder.encode(value);
                const at = put(b);
                const got = f(at, b.length);
                x.kit_free(at);
                return got;
            };
            for (const m of models) {
                const name = encoder.encode(m.name);
                const arrays = [name, m.positions, m.triangles, m.marks, m.segments, m.order];
                const parts = arrays.map((a) => (a && a.length ? put(a) : 0));
                const [pn, pp, pt, pm, ps, po] = parts;
                const ordered = m.order ? m.order.length : 0;
                x.kit_model(pn, name.length, m.kind, pp, m.vertices, pt, pm, m.faces, ps, m.edges,
                    po, ordered);
                for (const p of parts) if (p) x.kit_free(p);
            }
            const decoder = new TextDecoder();
            const text = (n) => decoder.decode(new Uint8Array(memory(), x.kit_text(), n));
            if (bench) {
                const a = encoder.encode(bench.points);
                const b = encoder.encode(bench.shape);
                const pa = put(a);
                const pb = put(b);
                const refused = x.kit_workbench(bench.kind, bench.m, bench.n, bench.M, bench.N,
                    bench.separator ? 1 : 0, pa, a.length, pb, b.length);
                x.kit_free(pa);
                x.kit_free(pb);
                if (refused) throw new Error('the workbench cannot start');
            }
            return {
                react: (type, key, dx, dy) => x.kit_react(type, key, dx, dy),
                // The code of the key the browser names, or 0 for one the page leaves alone.
                key: (name) => withtext(name, x.kit_key),
                keyhelp: () => text(x.kit_keyhelp()).trimEnd(),
                edit: (type, key, shift, ctrl, px, py, dx, dy) =>
                    x.kit_edit(type, key, shift ? 1 : 0, ctrl ? 1 : 0, px, py, dx, dy),
                // A file the workbench saves (0 the points, 1 the surface or curve) as bytes,
                // and its name.
                file(which) {
                    const n = x.kit_file(which);
                    return new Uint8Array(memory(), x.kit_text(), n).slice();
                },
                filename: (which) => text(x.kit_file(which + 2)),
                // The field of typed coordinates Enter opens, its text; null while closed.
                field() {
                    const n = x.kit_field();
                    return n < 0 ? null : text(n);
                },
                // The form's whole text, applied as Enter applies the field: as edit().
                typed: (value) => withtext(value, x.kit_typed),
                saved: (which) => x.kit_saved(which),
                // The picture the PNG draws of the view as it stands, left in the module:
                // compose() gives the count of inks; inklines(i), inkmarks(i), rings() and
                // axes() each lay a set of strokes out as quads (16 floats a segment) and
                // give where they start in heap(), count() how many; ink(i) an ink's colour;
                // labels() from labelsat() the names of the axes (x, y and which each).
                compose: () => x.kit_compose(),
                inklines: (i) => quads(x.kit_inklines(i)),
                inkmarks: (i) => quads(x.kit_inkmarks(i)),
                rings: () => quads(x.kit_rings()),
                axes: () => quads(x.kit_axes()),
                count: () => counted,
                heap,
                ink(i) {
                    const v = x.kit_composedink(i);
                    inkrgb[0] = (v >> 16) & 255;
                    inkrgb[1] = (v >> 8) & 255;
                    inkrgb[2] = v & 255;
                    return inkrgb;
                },
                labelcount: () => x.kit_labelcount(),
                labels: () => heap64(),
                labelsat: () => x.kit_labels() >> 3,
                ringink: () => rgb(x.kit_ringink()),
                // Of the view as it stands (a row as pageview.h lays it out, then the keys'
                // list): the lines' width and the keys' list shown.
                view() {
                    const at = x.kit_view() >> 3;
                    const v = heap64();
                    viewnow.linewidth = v[at + 19];
                    viewnow.help = v[at + 20] !== 0;
                    return viewnow;
                },
                background: () => rgb(x.kit_background()),
                caption: () => text(x.kit_caption()),
            };
        }

        // The module asks for a few system calls of its C library it never makes: each
        // answers that it cannot.
        function imports(module) {
            const out = {};
            for (const i of WebAssembly.Module.imports(module)) {
                out[i.module] = out[i.module] || {};
                if (i.kind === 'function') out[i.module][i.name] = () => 52;
            }
            return out;
        }

        // ---- Without WebGL --------------------------------------------------------------

        function fallback(kit) {
            canvas.hidden = true;
            first.hidden = false;
            keys.hidden = true;
            note.textContent =
                'This browser cannot draw 3D here (it offers no WebGL 2), ' +
                'so this is the first picture only; it cannot turn.';
            if (kit) captionline.textContent = kit.caption();
            document.body.dataset.state = 'fallback';
        }

        // What the device offers, for the hint under the picture.
        function hint() {
            const touch =
                navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
            const mouse = matchMedia('(any-pointer: fine)').matches || !touch;
            const ways = [];
            if (touch && bench) ways.push('tap a point to pick it and drag it to move it');
            if (touch) ways.push('drag a finger to turn, pinch to zoom');
            if (mouse && bench) ways.push('drag a point to move it, Tab to pick one');
            if (mouse) ways.push('drag to turn, wheel to zoom, h for the keys');
            const text = ways.join('; ');
            return `${text[0].toUpperCase()}${text.slice(1)}.`;
        }

        // ---- WebGL ----------------------------------------------------------------------

        function webgl(kit) {
            const gl = canvas.getContext('webgl2', {
                alpha: false,
                antialias: false, // the lines smooth themselves, as the PNG's do
                depth: false,
                stencil: false,
                preserveDrawingBuffer: true, // so the picture can be read back or saved
            });
            if (!gl) {
                fallback(kit);
                return;
            }

            // A line is a quad around its band, drawn once per segment: a and b are its ends in
            // picture coordinates (x right, y down, pixel i centred on i).
            const linesource = [
                `#version 300 es
                in vec2 a;
                in vec2 b;
                in vec2 corner;         // 0 or 1 along the segment, -1 or 1 across it
                uniform vec2 size;      // of the picture, in pixels
                uniform float halfwidth;
                out vec2 pa;
                out vec2 pb;
                void main() {
                    vec2 d = b - a;
                    float len = length(d);
                    vec2 along = len > 1e-6 ? d / len : vec2(1.0, 0.0);
                    vec2 across = vec2(-along.y, along.x);
                    // Every pixel centre nearer the segment than this takes some of the band.
                    float reach = halfwidth + 0.5;
                    vec2 at = mix(a, b, corner.x) + along * (2.0 * corner.x - 1.0) * reach +
                              across * corner.y * reach;
                    pa = a;
                    pb = b;
                    gl_Position = vec4(2.0 * (at + 0.5) / size - 1.0, 0.0, 1.0) * vec4(1.0, -1.0, 1.0, 1.0);
                }`,
                `#version 300 es
                precision highp float;
                in vec2 pa;
                in vec2 pb;
                uniform vec2 size;
                uniform float halfwidth;
                uniform vec3 ink;
                out vec4 colour;
                void main() {
                    // The pixel's centre in picture coordinates, and its distance to the segment.
                    vec2 q = vec2(gl_FragCoord.x - 0.5, size.y - 0.5 - gl_FragCoord.y);
                    vec2 d = pb - pa;
                    float l2 = dot(d, d);
                    float u = l2 > 0.0 ? clamp(dot(q - pa, d) / l2, 0.0, 1.0) : 0.0;
                    float dist = length(q - (pa + d * u));
                    // How much of the pixel, a unit across the band, the band covers.
                    float cover = min(dist + 0.5, halfwidth) - max(dist - 0.5, -halfwidth);
                    if (cover <= 0.0) discard;
                    colour = vec4(ink, min(cover, 1.0));
                }`,
            ];

            function shader(type, source) {
                const s = gl.createShader(type);
                gl.shaderSource(s, source);
                gl.compileShader(s);
                if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) {
                    throw new Error(`a shader does not compile: ${gl.getShaderInfoLog(s)}`);
                }
                return s;
            }

            function program([vertex, fragment], names) {
                const p = gl.createProgram();
                gl.attachShader(p, shader(gl.VERTEX_SHADER, vertex));
                gl.attachShader(p, shader(gl.FRAGMENT_SHADER, fragment));
                gl.linkProgram(p);
                if (!gl.getProgramParameter(p, gl.LINK_STATUS)) {
                    throw new Error(`the shaders do not link: ${gl.getProgramInfoLog(p)}`);
                }
                const u = { program: p };
                for (const n of names) u[n] = gl.getUniformLocation(p, n);
                return u;
            }

            let lineprogram;
            try {
                const names = ['size', 'halfwidth', 'ink'];
                lineprogram = program(linesource, names);
            } catch (e) {
                fallback(kit);
                return;
            }

            // A vertex array for every set of segments.
            const attribute = {
                a: gl.getAttribLocation(lineprogram.program, 'a'),
                b: gl.getAttribLocation(lineprogram.program, 'b'),
                corner: gl.getAttribLocation(lineprogram.program, 'corner'),
            };
            // The corners of a segment's quad, 0 or 1 along it and -1 or 1 across it, and the
            // two triangles over them. Each segment's four vertices carry its ends: software
            // WebGL draws one instance at a time, far slower than one long array. The module
            // lays the ends out so (kit_quads), and the corners never change, so a frame
            // hands the card the module's memory as it is: nothing is made per segment or
            // per frame here.
            const corners = [0, -1, 0, 1, 1, -1, 1, 1];
            const quad = [0, 1, 2, 1, 3, 2];
            const indices = gl.createBuffer();
            const cornerdata = gl.createBuffer();
            let indexed = 0; // the segments the index and corner buffers cover

            function cover(count) {
                if (count <= indexed) return;
                indexed = Math.max(count, 2 * indexed, 1024);
                const out = new Uint32Array(6 * indexed);
                const at = new Float32Array(8 * indexed);
                for (let i = 0; i < indexed; ++i) {
                    for (let k = 0; k < 6; ++k) out[6 * i + k] = 4 * i + quad[k];
                    for (let k = 0; k < 8; ++k) at[8 * i + k] = corners[k];
                }
                gl.bindVertexArray(null); // the index buffer is a vertex array's state
                gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices);
                gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, out, gl.STATIC_DRAW);
                gl.bindBuffer(gl.ARRAY_BUFFER, cornerdata);
                gl.bufferData(gl.ARRAY_BUFFER, at, gl.STATIC_DRAW);
            }
            cover(1);

            function segments() {
                const vao = gl.createVertexArray();
                const data = gl.createBuffer();
                gl.bindVertexArray(vao);
                gl.bindBuffer(gl.ARRAY_BUFFER, data);
                for (const [at, offset] of [
                    [attribute.a, 0],
                    [attribute.b, 8],
                ]) {
                    gl.enableVertexAttribArray(at);
                    gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 16, offset);
                }
                gl.bindBuffer(gl.ARRAY_BUFFER, cornerdata);
                gl.enableVertexAttribArray(attribute.corner);
                gl.vertexAttribPointer(attribute.corner, 2, gl.FLOAT, false, 8, 0);
                gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices);
                gl.bindVertexArray(null);
                return {
                    vao,
                    count: 0,
                    // n segments as quads, 16 floats a segment, from element first of floats.
                    set(floats, first, n) {
                        cover(n);
                        gl.bindBuffer(gl.ARRAY_BUFFER, data);
                        if (n > 0) gl.bufferData(gl.ARRAY_BUFFER, floats, gl.DYNAMIC_DRAW, first, 16 * n);
                        this.count = n;
                    },
                };
            }

            // The composed picture's strokes, a set for each ink's lines and marks, made as
            // inks come; the workbench's rings, the axes and their names.
            const inksets = [];
            function inkset(i) {
                while (inksets.length <= i) inksets.push({ lines: segments(), marks: segments() });
                return inksets[i];
            }
            const rings = segments();
            const axislines = segments();
            const letters = segments();
            const glyphs = bytes(scene.glyphs);

            // ---- Drawing ----------------------------------------------------------------

            function strokes(set, ink, halfwidth) {
                if (set.count === 0) return;
                const u = lineprogram;
                gl.uniform1f(u.halfwidth, halfwidth);
                gl.uniform3f(u.ink, ink[0] / 255, ink[1] / 255, ink[2] / 255);
                gl.bindVertexArray(set.vao);
                gl.drawElements(gl.TRIANGLES, 6 * set.count, gl.UNSIGNED_INT, 0);
            }

            // The letters' dots as quads, kept from frame to frame and grown as needed.
            let dots = new Float32Array(16 * 64);

            function draw() {
                const view = kit.view();
                gl.viewport(0, 0, width, height);
                const bg = kit.background();
                gl.clearColor(bg[0] / 255, bg[1] / 255, bg[2] / 255, 1);
                gl.clear(gl.COLOR_BUFFER_BIT);
                gl.disable(gl.CULL_FACE);
                gl.disable(gl.DEPTH_TEST);
                gl.enable(gl.BLEND);
                gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
                gl.useProgram(lineprogram.program);
                gl.uniform2f(lineprogram.size, width, height);
                const halfwidth = view.linewidth / 2;
                // Lines of every model, then the marks, then the axes and their names, each
                // over the last, in the PNG's order; the axes take the first ink. A
                // workbench draws its net (the first ink) last, over its surface.
                const inks = kit.compose();
                // Each set is laid out before the memory is looked at: the layout may grow it.
                for (let i = 0; i < inks; ++i) {
                    const lines = kit.inklines(i);
                    inkset(i).lines.set(kit.heap(), lines, kit.count());
                    const marks = kit.inkmarks(i);
                    inkset(i).marks.set(kit.heap(), marks, kit.count());
                }
                for (let k = 0; k < inks; ++k) {
                    const i = bench ? inks - 1 - k : k;
                    strokes(inksets[i].lines, kit.ink(i), halfwidth);
                }
                for (let i = 0; i < inks; ++i) strokes(inksets[i].marks, kit.ink(i), halfwidth);
                if (bench) {
                    const around = kit.rings();
                    rings.set(kit.heap(), around, kit.count());
                    strokes(rings, kit.ringink(), 0.5);
                }
                const first = kit.ink(0);
                const axesat = kit.axes();
                axislines.set(kit.heap(), axesat, kit.count());
                strokes(axislines, first, halfwidth);
                // The letters pixel by pixel in the PNG's font: a dot of one pixel each.
                const at = kit.labelsat();
                const labels = kit.labels();
                let n = 0;
                for (let l = 0; l < kit.labelcount(); ++l) {
                    const x = labels[at + 3 * l];
                    const y = labels[at + 3 * l + 1];
                    const k = labels[at + 3 * l + 2];
                    for (let row = 0; row < 8; ++row) {
                        for (let col = 0; col < 8; ++col) {
                            if (!(glyphs[8 * k + row] & (0x80 >> col))) continue;
                            if (16 * (n + 1) > dots.length) {
                                const more = new Float32Array(2 * dots.length);
                                more.set(dots);
                                dots = more;
                            }
                            for (let v = 0; v < 4; ++v) {
                                dots[16 * n + 4 * v] = dots[16 * n + 4 * v + 2] = x + col;
                                dots[16 * n + 4 * v + 1] = dots[16 * n + 4 * v + 3] = y + row;
                            }
                            ++n;
                        }
                    }
                }
                letters.set(dots, 0, n);
                strokes(letters, first, 0.5);
                gl.bindVertexArray(null);
                return view;
            }

            // ---- The view and its controls ------------------------------------------------

            let frames = 0;
            let owed = false;

            // The body's data-frames counts the pictures drawn, and data-owed marks a change
            // not yet drawn, so a reader can tell when the picture has caught up; data-drawn
            // holds the milliseconds since the page began loading when the first was done.
            function show() {
                owed = false;
                delete document.body.dataset.owed;
                const view = draw();
                captionline.textContent = kit.caption();
                if (bench) showfield();
                keys.hidden = !view.help;
                canvas.style.background = `rgb(${kit.background().join(',')})`;
                if (frames === 0) {
                    gl.finish();
                    // The first picture stays until this one can take its place.
                    first.hidden = true;
                    canvas.hidden = false;
                    note.textContent = hint();
                    document.body.dataset.state = 'webgl';
                    document.body.dataset.drawn = performance.now().toFixed(1);
                }
                document.body.dataset.frames = String(++frames);
            }

            // One picture for all the changes queued before the next frame.
            function changed() {
                if (!owed) {
                    owed = true;
                    document.body.dataset.owed = 'yes';
                    requestAnimationFrame(show);
                }
            }

            // A control for the module; true when it meant something.
            function react(type, key, dx, dy) {
                const does = kit.react(type, key, dx, dy);
                if (does === effect.redraw) changed();
                return does === effect.redraw;
            }

            // The workbench's files as downloads, byte for byte what the module gives.
            function download(which) {
                const url = URL.createObjectURL(new Blob([kit.file(which)], { type: 'text/plain' }));
                const a = document.createElement('a');
                a.href = url;
                a.download = kit.filename(which);
                document.body.append(a);
                a.click();
                a.remove();
                setTimeout(() => URL.revokeObjectURL(url), 60000);
            }

            function save(which) {
                for (const w of which) download(w);
                kit.saved(which.reduce((bits, w) => bits | (1 << w), 0));
                changed();
            }

            // An event for the workbench; true when it meant something.
            function edit(type, key, shift, ctrl, px, py, dx, dy) {
                const does = kit.edit(type, key, shift, ctrl, px, py, dx, dy);
                if (does === edited.save) save([0, 1]);
                else if (does !== edited.none) changed();
                return does !== edited.none;
            }

            // The workbench's field of typed coordinates as a small form under the caption:
            // opened by Enter or its button, filled with the point's coordinates, and its
            // whole text sent to the module when applied. A refused text stays to mend.
            const form = document.createElement('form');
            const input = document.createElement('input');
            if (bench) {
                form.id = 'typed';
                form.hidden = true;
                input.type = 'text';
                input.autocomplete = 'off';
                input.spellcheck = false;
                input.setAttribute('aria-label', 'x y z');
                const apply = document.createElement('button');
                apply.type = 'submit';
                apply.textContent = 'Apply';
                const cancel = document.createElement('button');
                cancel.type = 'button';
                cancel.textContent = 'Cancel';
                form.append('x y z ', input, apply, cancel);
                form.addEventListener('submit', (e) => {
                    e.preventDefault();
                    if (kit.typed(input.value) !== edited.none) changed();
                });
                const close = () => edit(editing.key, 27, false, false, 0, 0, 0, 0);
                cancel.addEventListener('click', close);
                input.addEventListener('keydown', (e) => {
                    if (e.key === 'Escape') {
                        e.preventDefault();
                        close();
                    }
                });
                captionline.after(form);
            }

            function showfield() {
                const field = kit.field();
                if (field === null) {
                    form.hidden = true;
                } else if (form.hidden) {
                    form.hidden = false;
                    input.value = field;
                    input.focus();
                    input.select();
                }
            }

            // Where a pointer is on the picture, in its pixels: the canvas may be drawn
            // narrower than the picture.
            function pointat(e) {
                const r = canvas.getBoundingClientRect();
                return [
                    ((e.clientX - r.left) * width) / r.width - 0.5,
                    ((e.clientY - r.top) * height) / r.height - 0.5,
                ];
            }

            // Pointers down on the picture: one turns the view, two pinch it nearer or
            // farther. Whole pixels and whole steps go to the module, the rest is kept.
            const pointers = new Map();
            let spread = 0; // the fingers' distance, less the steps already taken
            const distance = () => {
                const [a, b] = [...pointers.values()];
                return Math.hypot(a.x - b.x, a.y - b.y);
            };
            canvas.addEventListener('pointerdown', (e) => {
                if (e.pointerType === 'mouse' && e.button !== 0 && e.button !== 2) return;
                pointers.set(e.pointerId, { x: e.clientX, y: e.clientY, dx: 0, dy: 0 });
                if (pointers.size === 2) spread = distance();
                canvas.setPointerCapture(e.pointerId);
                e.preventDefault();
                // A press picks the point under it in a workbench; a second finger ends
                // whatever the first was doing, and pinches.
                if (bench) edit(pointers.size === 1 ? editing.press : editing.release, 0, false,
                    false, ...pointat(e), 0, 0);
            });
            canvas.addEventListener('pointermove', (e) => {
                const p = pointers.get(e.pointerId);
                if (!p) {
                    if (bench && pointers.size === 0) {
                        edit(editing.hover, 0, false, false, ...pointat(e), 0, 0);
                    }
                    return;
                }
                if (pointers.size === 1) {
                    p.dx += e.clientX - p.x;
                    p.dy += e.clientY - p.y;
                    const dx = Math.trunc(p.dx);
                    const dy = Math.trunc(p.dy);
                    p.dx -= dx;
                    p.dy -= dy;
                    // A workbench's drag moves the pressed point, or turns the view.
                    if (bench) edit(editing.drag, 0, false, false, ...pointat(e), dx, dy);
                    else if (dx !== 0 || dy !== 0) react(control.drag, 0, dx, dy);
                }
                p.x = e.clientX;
                p.y = e.clientY;
                if (pointers.size === 2) {
                    const steps = Math.trunc((distance() - spread) / pinchstep);
                    if (steps !== 0) {
                        spread += steps * pinchstep;
                        react(control.wheel, 0, 0, steps);
                    }
                }
            });
            const lift = (e) => {
                if (pointers.delete(e.pointerId) && bench && pointers.size === 0) {
                    edit(editing.release, 0, false, false, ...pointat(e), 0, 0);
                }
            };
            canvas.addEventListener('pointerup', lift);
            canvas.addEventListener('pointercancel', lift);
            canvas.addEventListener('contextmenu', (e) => e.preventDefault());

            let wheel = 0; // steps not yet whole
            canvas.addEventListener(
                'wheel',
                (e) => {
                    e.preventDefault();
                    // In wheel steps: a step is about 100 pixels, or 3 lines.
                    const unit = e.deltaMode === 0 ? 100 : e.deltaMode === 1 ? 3 : 1;
                    wheel -= e.deltaY / unit;
                    const steps = Math.trunc(wheel);
                    wheel -= steps;
                    if (steps !== 0) react(control.wheel, 0, 0, steps);
                },
                { passive: false },
            );

            document.addEventListener('keydown', (e) => {
                // The browser's own shortcuts stay its own; a workbench moves a point ten
                // pixels with Ctrl and Shift.
                if (e.metaKey || e.altKey || (e.ctrlKey && !(bench && e.shiftKey))) return;
                // The open form takes the keys typed anywhere: they are its field's.
                if (bench && !form.hidden) {
                    if (!form.contains(e.target)) input.focus();
                    return;
                }
                const key = kit.key(e.key);
                if (key === 0) return;
                const meant = bench
                    ? edit(editing.key, key, e.shiftKey, e.ctrlKey, 0, 0, 0, 0)
                    : react(control.key, key, 0, 0);
                if (meant) e.preventDefault();
            });

            // A workbench offers its files as downloads: a button each, and s for both.
            if (bench) {
                const files = document.createElement('p');
                files.id = 'files';
                [0, 1].forEach((which) => {
                    const b = document.createElement('button');
                    b.type = 'button';
                    b.textContent = `Download ${kit.filename(which)}`;
                    b.addEventListener('click', () => save([which]));
                    files.append(b);
                });
                // Enter without a keyboard: the selected point's coordinates to type.
                const type = document.createElement('button');
                type.type = 'button';
                type.textContent = 'Type x y z';
                type.addEventListener('click', () => {
                    edit(editing.key, 13, false, false, 0, 0, 0, 0);
                    showfield(); // at once: a phone opens its keyboard only for the tap
                });
                files.append(type);
                note.after(files);
            }

            canvas.addEventListener('webglcontextlost', (e) => {
                e.preventDefault();
                fallback(kit);
            });

            keys.textContent = kit.keyhelp();
            show();
        }

        async function start() {
            let kit = null;
            try {
                const code = bytes(document.getElementById('module').textContent.trim());
                const module = await WebAssembly.compile(code);
                kit = rules(await WebAssembly.instantiate(module, imports(module)));
                    } catch (e) {
                fallback(null);
                return;
            }
            webgl(kit);
        }

        start();
    }

    // The PNG shows first, as the page loads; the models, the module and WebGL come after
    // the frame that paints it. The body's data-pictured holds the milliseconds from
    // loading to that frame.
    const png = document.getElementById('first');
    const painted = () =>
        requestAnimationFrame(() => {
            document.body.dataset.pictured = performance.now().toFixed(1);
            setTimeout(page, 0);
        });
    png.decode().then(painted, painted);
})();
