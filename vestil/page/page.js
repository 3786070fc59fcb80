// The page vestil writes: the browser's side of the picture. Every rule of what the
// picture shows is vestil's own C++, compiled to the WebAssembly module embedded in the
// page: the module composes each view's picture with the code that draws the PNG (the
// fit, the lines each mode keeps, hidden lines cut, the marks, the axes), and answers the
// caption, what each key, drag and wheel step does, and the workbench of vestil --edit.
// This script decodes the models, hands them and the events to the module, draws the
// strokes it answers with WebGL 2, and offers the workbench's downloads. Each stroke is
// drawn as the PNG draws it: a band of the line width with round ends, every pixel
// covered in proportion to how much of it the band covers, worked out on the card.
// While anything moves (a point dragged or stepped, the view turned by a held key or a
// drag) the page shows the module's quick frames instead, as the window's editor does:
// pixels the module paints with a depth buffer and lines a pixel wide, put on a 2D canvas
// over the WebGL one in one call. The full picture follows once the page is at rest.
'use strict';

(() => {
    // The bytes base64 text holds.
    function bytes(text) {
        if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text || '');
        const s = atob(text || '');
        const b = new Uint8Array(s.length);
        for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
        return b;
    }

    // The bytes of base64 text that holds them deflated, as the browser inflates them: a
    // stream, or (inflated()) all of them. The bytes go straight into the stream: a Blob's
    // stream would read them back from the browser's store of blobs, which cost more than
    // the inflating.
    function inflating(text) {
        const inflater = new DecompressionStream('deflate');
        const writer = inflater.writable.getWriter();
        writer.write(bytes(text)).catch(() => {});
        writer.close().catch(() => {});
        return inflater.readable;
    }
    async function inflated(text) {
        // The pieces as the stream gives them, put together once.
        const reader = inflating(text).getReader();
        const pieces = [];
        let length = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            pieces.push(value);
            length += value.length;
        }
        if (pieces.length === 1) return pieces[0];
        const out = new Uint8Array(length);
        let at = 0;
        for (const p of pieces) {
            out.set(p, at);
            at += p.length;
        }
        return out;
    }

    // The module compiles on the browser's own threads as it is inflated, while the rest
    // of the page is read and the PNG is decoded and painted; the page awaits it after.
    // A failure shows there, as the fallback.
    let compiled;
    try {
        const text = document.getElementById('module').textContent.trim();
        const wasm = { headers: { 'Content-Type': 'application/wasm' } };
        compiled = WebAssembly.compileStreaming
            ? WebAssembly.compileStreaming(new Response(inflating(text), wasm))
            : inflated(text).then((b) => WebAssembly.compile(b));
    } catch (e) {
        compiled = Promise.reject(e);
    }
    compiled.catch(() => {});
    const instantiated = compiled.then((module) => WebAssembly.instantiate(module, imports(module)));
    instantiated.catch(() => {});

    // The module's codes and layouts, printed from its C++ while building.
    const { control, follows, editing, edited, pointer, row: rowfield, draw: layout } = boundary;

    // ---- The models, from deflated little-endian arrays in base64 ------------------

    const littleendian = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

    function floats(b) {
        const n = b.length >> 2;
        if (littleendian) return new Float32Array(b.buffer, b.byteOffset, n);
        const view = new DataView(b.buffer, b.byteOffset);
        const out = new Float32Array(n);
        for (let i = 0; i < n; ++i) out[i] = view.getFloat32(4 * i, true);
        return out;
    }

    // Vertex numbers, each written as the difference from the one before it (the first
    // from 0), modulo 2^16; summed in place where the bytes can be read as they are, as
    // every new page of memory the first picture touches costs it time.
    function numbers(b) {
        const n = b.length >> 1;
        const inplace = littleendian && b.byteOffset % 2 === 0;
        const out = inplace ? new Uint16Array(b.buffer, b.byteOffset, n) : new Uint16Array(n);
        let last = 0;
        for (let i = 0; i < n; ++i) {
            last = (last + (b[2 * i] | (b[2 * i + 1] << 8))) & 0xffff;
            out[i] = last;
        }
        return out;
    }

    const unpack = async (text, as) => (text ? as(await inflated(text)) : null);
    const same = (b) => b;
    // The scene once the page has been read, and its models inflated (null when they
    // cannot be): begun at once, so they are ready when the PNG has been painted.
    async function read() {
        if (document.readyState === 'loading') {
            await new Promise((parsed) =>
                document.addEventListener('DOMContentLoaded', parsed, { once: true }));
        }
        const scene = JSON.parse(document.getElementById('scene').textContent);
        try {
            const models = await Promise.all(scene.models.map(async (m) => {
                const [positions, triangles, marks, segments, order] = await Promise.all([
                    unpack(m.positions, floats),
                    unpack(m.triangles, numbers), // from vertex 0
                    unpack(m.marks, same), // bit k: the edge from corner k
                    unpack(m.segments, numbers),
                    unpack(m.order, numbers), // the file's order of the points
                ]);
                return {
                    name: m.name,
                    vertices: m.vertices,
                    faces: m.faces || 0,
                    edges: m.edges || 0,
                    // 1: a model of faces, 2: of edges, 0: of points or of nothing.
                    kind: 'triangles' in m ? 1 : 'segments' in m ? 2 : 0,
                    positions,
                    triangles,
                    marks,
                    segments,
                    order,
                };
            }));
            return { scene, models };
        } catch (e) {
            return { scene, models: null };
        }
    }
    const reading = read();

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

    // ---- The module ---------------------------------------------------------------------

    // The module's exports behind plain calls. Its memory may grow at any call, so every
    // view of it is taken afresh and copied out before the next call.
    function rules(instance, scene, models) {
        const { width, height } = scene;
        const bench = scene.edit || null;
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
        // The quick frame's pixels as an ImageData over the module's memory, made again
        // only when the memory grows or the pixels move.
        let image = null;
        const row = new Float64Array(scene.view);
        const at = put(row);
        x.kit_begin(width, height, at, row.length);
        x.kit_free(at);
        const glyphs = bytes(scene.glyphs);
        const glyphsat = put(glyphs);
        x.kit_glyphs(glyphsat, glyphs.length);
        x.kit_free(glyphsat);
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
            // A key of the viewer: what follows.
            react: (key) => x.kit_react(control.key, key, 0, 0),
            // The code of the key the browser names, or 0 for one the page leaves alone.
            key: (name) => withtext(name, x.kit_key),
            keyhelp: () => text(x.kit_keyhelp()).trimEnd(),
            hint: (touch, mouse) => text(x.kit_hint(touch ? 1 : 0, mouse ? 1 : 0)),
            // A key of the workbench: what follows.
            edit: (key, shift, ctrl) =>
                x.kit_edit(editing.key, key, shift ? 1 : 0, ctrl ? 1 : 0, 0, 0, 0, 0),
            // A pointer down, moved or up at (px, py) of a picture shown w x h, and the
            // wheel: what follows, as edit().
            pointer: (type, id, px, py, w, h) => x.kit_pointer(type, id, px, py, w, h),
            wheel: (deltay, mode) => x.kit_wheel(deltay, mode),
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
            // The picture of the view as it stands, one list of segments in the module's
            // memory (its layout is the boundary's draw): where it starts in heap(), and
            // how many segments.
            draw() {
                const count = x.kit_draw();
                return { at: x.kit_drawlist() >> 2, count };
            },
            heap,
            // The quick frame of the view as it stands (see kit_quick), valid until the
            // next call.
            quick() {
                const at = x.kit_quick();
                if (!image || image.data.buffer !== memory() || image.data.byteOffset !== at) {
                    image = new ImageData(new Uint8ClampedArray(memory(), at, 4 * width * height),
                        width, height);
                }
                return image;
            },
            // Whether the keys' list is shown.
            help: () => heap64()[(x.kit_view() >> 3) + rowfield.help] !== 0,
            background: () => rgb(x.kit_background()),
            caption: () => text(x.kit_caption()),
        };
    }

    // Everything but the first picture: it waits until the PNG has been painted, and the
    // models have been read.
    async function page() {
        const { scene, models } = await reading;
        const width = scene.width;
        const height = scene.height;

        const canvas = document.getElementById('view');
        const first = document.getElementById('first');
        const note = document.getElementById('why');
        const captionline = document.getElementById('caption');
        const keys = document.getElementById('keys');
        // The quick frames' canvas, over the picture it stands in for while shown; the
        // pointers go through it to the picture.
        const quickcanvas = document.createElement('canvas');
        quickcanvas.id = 'quick';
        quickcanvas.width = width;
        quickcanvas.height = height;
        quickcanvas.hidden = true;
        canvas.after(quickcanvas);
        let quickpen = null;

        // A page of vestil --edit: the workbench's start, which the module takes up.
        const bench = scene.edit || null;


        if (!models) {
            fallback(null);
            return;
        }

        // ---- Without WebGL --------------------------------------------------------------

        function fallback(kit) {
            canvas.hidden = true;
            quickcanvas.hidden = true;
            first.hidden = false;
            keys.hidden = true;
            note.textContent =
                'This browser cannot draw 3D here (it offers no WebGL 2), ' +
                'so this is the first picture only; it cannot turn.';
            if (kit) captionline.textContent = kit.caption();
            document.body.dataset.state = 'fallback';
        }

        // What the device offers, for the hint under the picture.
        function hint(kit) {
            const touch =
                navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
            const mouse = matchMedia('(any-pointer: fine)').matches || !touch;
            return kit.hint(touch, mouse);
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
            // picture coordinates (x right, y down, pixel i centred on i), each segment with its
            // half-width and its ink (0xRRGGBB).
            const linesource = [
                `#version 300 es
                in vec2 a;
                in vec2 b;
                in float width;         // half the band's
                in float colour;
                in vec2 corner;         // 0 or 1 along the segment, -1 or 1 across it
                uniform vec2 size;      // of the picture, in pixels
                out vec2 pa;
                out vec2 pb;
                flat out float halfwidth;
                flat out vec3 ink;
                void main() {
                    uint c = uint(colour);
                    ink = vec3(float((c >> 16) & 255u), float((c >> 8) & 255u), float(c & 255u)) / 255.0;
                    halfwidth = width;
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
                flat in float halfwidth;
                flat in vec3 ink;
                uniform vec2 size;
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
                const names = ['size'];
                lineprogram = program(linesource, names);
            } catch (e) {
                fallback(kit);
                return;
            }

            // The draw list's vertices: each segment's four carry its ends, half-width and ink
            // (software WebGL draws one instance at a time, far slower than one long array).
            // The module lays them out so, and the corners never change, so a frame hands the
            // card the module's memory as it is, in one call: nothing is made per segment or
            // per frame here.
            const attribute = {};
            for (const name of ['a', 'b', 'width', 'colour', 'corner']) {
                attribute[name] = gl.getAttribLocation(lineprogram.program, name);
            }
            // The corners of a segment's quad, 0 or 1 along it and -1 or 1 across it, and the
            // two triangles over them.
            const corners = [0, -1, 0, 1, 1, -1, 1, 1];
            const quad = [0, 1, 2, 1, 3, 2];
            const indices = gl.createBuffer();
            const cornerdata = gl.createBuffer();
            const data = gl.createBuffer();
            let indexed = 0; // the segments the index and corner buffers cover
            let room = 0; // the segments the data buffer holds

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

            const vao = gl.createVertexArray();
            gl.bindVertexArray(vao);
            gl.bindBuffer(gl.ARRAY_BUFFER, data);
            const stride = 4 * layout.vertexfloats;
            for (const [name, size, offset] of [
                ['a', 2, layout.ends],
                ['b', 2, layout.ends + 2],
                ['width', 1, layout.halfwidth],
                ['colour', 1, layout.ink],
            ]) {
                gl.enableVertexAttribArray(attribute[name]);
                gl.vertexAttribPointer(attribute[name], size, gl.FLOAT, false, stride, 4 * offset);
            }
            gl.bindBuffer(gl.ARRAY_BUFFER, cornerdata);
            gl.enableVertexAttribArray(attribute.corner);
            gl.vertexAttribPointer(attribute.corner, 2, gl.FLOAT, false, 8, 0);
            gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices);
            gl.bindVertexArray(null);

            // ---- Drawing ----------------------------------------------------------------

            function draw() {
                const list = kit.draw();
                const floats = layout.vertexfloats * layout.segmentvertices * list.count;
                gl.viewport(0, 0, width, height);
                const bg = kit.background();
                gl.clearColor(bg[0] / 255, bg[1] / 255, bg[2] / 255, 1);
                gl.clear(gl.COLOR_BUFFER_BIT);
                if (list.count === 0) return;
                cover(list.count);
                gl.bindBuffer(gl.ARRAY_BUFFER, data);
                if (list.count > room) {
                    room = Math.max(list.count, 2 * room);
                    gl.bufferData(gl.ARRAY_BUFFER, 4 * layout.vertexfloats * layout.segmentvertices * room,
                        gl.DYNAMIC_DRAW);
                }
                gl.bufferSubData(gl.ARRAY_BUFFER, 0, kit.heap(), list.at, floats);
                gl.disable(gl.CULL_FACE);
                gl.disable(gl.DEPTH_TEST);
                gl.enable(gl.BLEND);
                gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
                gl.useProgram(lineprogram.program);
                gl.uniform2f(lineprogram.size, width, height);
                gl.bindVertexArray(vao);
                gl.drawElements(gl.TRIANGLES, 6 * list.count, gl.UNSIGNED_INT, 0);
                gl.bindVertexArray(null);
            }

            // ---- The view and its controls ------------------------------------------------

            let frames = 0;
            let queued = false; // a quick frame waits for the next animation frame
            let resting = 0; // the timer of the full picture, once nothing more changes
            let work = 0; // the page's milliseconds of work on the events since the last frame

            // What the picture's caption, field and keys' list say.
            function words() {
                captionline.textContent = kit.caption();
                if (bench) showfield();
                keys.hidden = !kit.help();
            }

            // The full picture, at rest. The body's data-frames counts the pictures drawn
            // (quick or full), and data-owed marks a change whose full picture is not yet
            // drawn, so a reader can tell when the picture has caught up; data-drawn holds
            // the milliseconds since the page began loading when its own first picture was
            // done.
            function show() {
                queued = false;
                resting = 0;
                delete document.body.dataset.owed;
                draw();
                words();
                canvas.style.background = `rgb(${kit.background().join(',')})`;
                if (frames === 0) {
                    gl.finish();
                    // The first picture stays until this one can take its place.
                    first.hidden = true;
                    canvas.hidden = false;
                    note.textContent = hint(kit);
                    document.body.dataset.state = 'webgl';
                    if (!document.body.dataset.drawn) {
                        document.body.dataset.drawn = performance.now().toFixed(1);
                    }
                }
                quickcanvas.hidden = true;
                document.body.dataset.frames = String(++frames);
            }

            // A quick frame of all the changes queued since the last. data-stepms holds the
            // page's whole work for it in milliseconds: the module's handling of the events,
            // its frame, and the pixels put on the canvas.
            function quickshow() {
                queued = false;
                const t0 = performance.now();
                quickpen.putImageData(kit.quick(), 0, 0);
                quickcanvas.hidden = false;
                words();
                document.body.dataset.stepms = (work + performance.now() - t0).toFixed(2);
                work = 0;
                document.body.dataset.frames = String(++frames);
                resting = setTimeout(show, rest);
            }

            // Quick frames while changes keep coming, one a frame for all the changes
            // queued before it, and the full picture once none came for rest milliseconds.
            const rest = 150;
            function changed() {
                document.body.dataset.owed = 'yes';
                clearTimeout(resting);
                if (!queued) {
                    queued = true;
                    requestAnimationFrame(quickpen ? quickshow : show);
                }
            }

            // Runs an event's handler, its time counted as the page's work of the next frame.
            function timed(handler) {
                return (e) => {
                    const t0 = performance.now();
                    handler(e);
                    work += performance.now() - t0;
                };
            }

            // A key of the viewer; true when it meant something.
            function react(key) {
                const does = kit.react(key);
                if (does === follows.redraw) changed();
                return does === follows.redraw;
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

            // What follows an event of the workbench or of the pointers; true when it meant
            // something.
            function followed(does) {
                if (does === edited.save) save([0, 1]);
                else if (does !== edited.none) changed();
                return does !== edited.none;
            }

            // A key of the workbench.
            const edit = (key, shift, ctrl) => followed(kit.edit(key, shift, ctrl));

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
                const close = () => edit(27, false, false);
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

            // Pointers on the picture and the wheel go to the module as the browser reports
            // them, where they are in the picture's box and how large it is shown: it makes
            // them presses, drags, pinches and steps.
            const held = new Set();
            function touched(type, e) {
                const r = canvas.getBoundingClientRect();
                return followed(kit.pointer(type, e.pointerId, e.clientX - r.left, e.clientY - r.top,
                    r.width, r.height));
            }
            canvas.addEventListener('pointerdown', timed((e) => {
                if (e.pointerType === 'mouse' && e.button !== 0 && e.button !== 2) return;
                held.add(e.pointerId);
                canvas.setPointerCapture(e.pointerId);
                e.preventDefault();
                touched(pointer.down, e);
            }));
            canvas.addEventListener('pointermove', timed((e) => touched(pointer.move, e)));
            const lift = timed((e) => {
                if (held.delete(e.pointerId)) touched(pointer.up, e);
            });
            canvas.addEventListener('pointerup', lift);
            canvas.addEventListener('pointercancel', lift);
            canvas.addEventListener('contextmenu', (e) => e.preventDefault());

            canvas.addEventListener(
                'wheel',
                timed((e) => {
                    e.preventDefault();
                    followed(kit.wheel(e.deltaY, e.deltaMode));
                }),
                { passive: false },
            );

            document.addEventListener('keydown', timed((e) => {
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
                const meant = bench ? edit(key, e.shiftKey, e.ctrlKey) : react(key);
                if (meant) e.preventDefault();
            }));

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
                    edit(13, false, false);
                    showfield(); // at once: a phone opens its keyboard only for the tap
                });
                files.append(type);
                // x, y and z without a keyboard: lock the picked point's moves to an axis,
                // or free them, as the keys do.
                for (const axis of ['x', 'y', 'z']) {
                    const lock = document.createElement('button');
                    lock.type = 'button';
                    lock.dataset.axis = axis;
                    lock.textContent = axis;
                    lock.setAttribute('aria-label', `lock moves to ${axis}`);
                    lock.addEventListener('click', () => edit(axis.charCodeAt(0), false, false));
                    files.append(lock);
                }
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
                kit = rules(await instantiated, scene, models);
            } catch (e) {
                fallback(null);
                return;
            }
            // The module's own first picture is a quick frame, shown over the PNG before the
            // WebGL state is built; data-drawn holds the milliseconds from loading to the
            // frame that paints it.
            quickpen = quickcanvas.getContext('2d', { alpha: false });
            if (quickpen) {
                quickpen.putImageData(kit.quick(), 0, 0);
                quickcanvas.hidden = false;
                await new Promise((painted) =>
                    requestAnimationFrame(() => {
                        document.body.dataset.drawn = performance.now().toFixed(1);
                        setTimeout(painted, 0);
                    }));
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
