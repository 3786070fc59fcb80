// The page vestil writes: draws its models with WebGL and turns them as vestil's window
// does. The fitting and the projection are vestil's own (fit.cpp, view3d.cpp), worked
// in doubles as there, so the first frame is the picture the PNG of the same options
// shows; hidden lines go by the PNG's rule too: the faces of every model fill the
// depth buffer and the edges are drawn over them with a depth test.
'use strict';

(() => {
    const scene = JSON.parse(document.getElementById('scene').textContent);
    const width = scene.width;
    const height = scene.height;

    // Radians per degree as vestil's view takes it: pi to ten digits over 180.
    const degree = 0.017453292522222223;
    const margin = 0.05; // of the smaller side, free around the fitted models
    // The side of the screen the viewer is on: the view is a rotation, so with x right
    // and y down the depth grows into the screen, away from the viewer (-1: a larger
    // depth is farther). The same fact makes a face turn its counterclockwise side to
    // the viewer when its screen area is negative.
    const toward = -1;

    const turnstep = 5; // degrees per arrow key
    const dragstep = 0.5; // degrees per pixel dragged
    const zoomstep = 1.25; // per wheel step or +/- key
    const modes = ['visible', 'all', 'front']; // the order l steps through

    const keyhelp = [
        'arrows, drag  turn the view',
        'wheel, + -    zoom',
        'l             line mode',
        'd             diagonals',
        'a             axes',
        'r             reset the view',
        'h             these keys',
    ];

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
        positions: floats(m.positions),
        triangles: m.triangles ? shorts(m.triangles) : null, // from vertex 0
        marks: m.marks ? bytes(m.marks) : null, // bit k: the edge from corner k
        segments: m.segments ? shorts(m.segments) : null,
    }));

    // ---- Fitting and projection, as vestil's C++ ------------------------------------

    // Around the centre of the bounding box of every vertex; the unit sphere at the
    // origin when there is none.
    function boundingsphere() {
        const lo = [Infinity, Infinity, Infinity];
        const hi = [-Infinity, -Infinity, -Infinity];
        let any = false;
        for (const m of models) {
            const p = m.positions;
            for (let i = 0; i + 2 < p.length; i += 3) {
                for (let k = 0; k < 3; ++k) {
                    lo[k] = Math.min(lo[k], p[i + k]);
                    hi[k] = Math.max(hi[k], p[i + k]);
                }
                any = true;
            }
        }
        if (!any) return { c: [0, 0, 0], r: 1 };
        const c = [(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2];
        let r2 = 0;
        for (const m of models) {
            const p = m.positions;
            for (let i = 0; i + 2 < p.length; i += 3) {
                const dx = p[i] - c[0];
                const dy = p[i + 1] - c[1];
                const dz = p[i + 2] - c[2];
                r2 = Math.max(r2, dx * dx + dy * dy + dz * dz);
            }
        }
        let r = Math.sqrt(r2);
        if (!Number.isFinite(r)) r = Number.MAX_VALUE;
        return { c, r };
    }

    const sphere = boundingsphere();

    // The rows of cosines and sines of the three angles.
    function set3d(angles) {
        const r = angles.map((a) => a * degree);
        return [r.map(Math.cos), r.map(Math.sin)];
    }

    // Turn by z in the x-y plane, then by x in the (xa, z) plane, then by y in (ya, za).
    function transform(c, aa, bb, cc) {
        const xa = c[0][2] * aa - c[1][2] * bb;
        const ya = c[1][2] * aa + c[0][2] * bb;
        const za = c[0][0] * cc - c[1][0] * xa;
        return [
            c[0][0] * xa + c[1][0] * cc,
            c[0][1] * ya - c[1][1] * za,
            c[1][1] * ya + c[0][1] * za,
        ];
    }

    // In perspective (eye > 0) the eye stands that far from the sphere's centre on the
    // viewer's side, far enough back that the sphere's outline just fills the field of
    // view; focal is the pixels per unit at distance 1 from the eye.
    function fit(state) {
        const w = Math.max(width, 1);
        const h = Math.max(height, 1);
        const half = Math.min(w, h) / 2;
        const room = Math.max(half - Math.min(w, h) * margin, 1);
        const zoom = Number.isFinite(state.zoom) && state.zoom > 0 ? state.zoom : 1;
        const f = {
            c: set3d(state.angles),
            scale: sphere.r > 0 ? (room / sphere.r) * zoom : zoom,
            eye: 0,
            focal: 1,
            // Pixel i is centred on i, so the middle of w pixels lies at (w - 1) / 2.
            ox: (w - 1) / 2,
            oy: (h - 1) / 2,
        };
        if (state.perspective) {
            const fov = Number.isFinite(state.fov) ? Math.min(Math.max(state.fov, 1), 170) : 30;
            const halfangle = (fov / 2) * degree;
            const r = sphere.r > 0 ? sphere.r : 1;
            f.eye = r / Math.sin(halfangle);
            f.focal = (room / Math.tan(halfangle)) * zoom;
            f.scale = f.focal / f.eye;
        }
        return f;
    }

    // A point in picture coordinates: x right, y down, in pixels; z the depth in pixels.
    // In perspective the depth is focal * z / distance, linear across a flat face.
    function place(f, x, y, z) {
        const e = transform(f.c, x - sphere.c[0], y - sphere.c[1], z - sphere.c[2]);
        const k = f.eye > 0 ? f.focal / (f.eye - toward * e[2]) : f.scale;
        return [f.ox + k * e[0], f.oy + k * e[1], k * e[2]];
    }

    // Twice the signed area in picture coordinates.
    function area2(x0, y0, x1, y1, x2, y2) {
        return (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    }

    // The part of p-q inside the rectangle as parameters [t0, t1], or null.
    function clip(p, q, xmin, ymin, xmax, ymax) {
        let t0 = 0;
        let t1 = 1;
        const dx = q[0] - p[0];
        const dy = q[1] - p[1];
        const pk = [-dx, dx, -dy, dy];
        const qk = [p[0] - xmin, xmax - p[0], p[1] - ymin, ymax - p[1]];
        for (let k = 0; k < 4; ++k) {
            if (!Number.isFinite(pk[k]) || !Number.isFinite(qk[k])) return null;
            if (pk[k] === 0) {
                if (qk[k] < 0) return null;
                continue;
            }
            const r = qk[k] / pk[k];
            if (pk[k] < 0) t0 = Math.max(t0, r);
            else t1 = Math.min(t1, r);
        }
        return t0 <= t1 ? [t0, t1] : null;
    }

    // Rounds half away from zero, as C's lround.
    function lround(v) {
        return v < 0 ? -Math.round(-v) : Math.round(v);
    }

    // ---- Which edges to draw --------------------------------------------------------

    // Each undirected edge of the pairs once, bucketed by its smaller vertex, so the work
    // is linear: a surface names most of its edges four times.
    function unique(pairs, count, n) {
        const start = new Uint32Array(n + 2);
        for (let i = 0; i < count; ++i) {
            ++start[Math.min(pairs[2 * i], pairs[2 * i + 1]) + 1];
        }
        for (let v = 1; v < start.length; ++v) start[v] += start[v - 1];
        const other = new Uint16Array(count);
        const fill = start.slice(0, n + 1);
        for (let i = 0; i < count; ++i) {
            const a = pairs[2 * i];
            const b = pairs[2 * i + 1];
            other[fill[Math.min(a, b)]++] = Math.max(a, b);
        }
        const stamp = new Int32Array(n).fill(-1);
        const out = new Uint16Array(2 * count);
        let k = 0;
        for (let v = 0; v < n; ++v) {
            for (let i = start[v]; i < start[v + 1]; ++i) {
                const o = other[i];
                if (stamp[o] !== v) {
                    stamp[o] = v;
                    out[k++] = v;
                    out[k++] = o;
                }
            }
        }
        return out.subarray(0, k);
    }

    // The face edges the state keeps; facing(i) tells whether face i counts (front mode).
    function faceedges(m, diagonals, facing) {
        const t = m.triangles;
        const pairs = new Uint16Array(6 * m.faces);
        let n = 0;
        for (let f = 0; f < m.faces; ++f) {
            if (facing && !facing(f)) continue;
            const mark = m.marks[f];
            for (let e = 0; e < 3; ++e) {
                if (diagonals || !(mark & (1 << e))) {
                    pairs[2 * n] = t[3 * f + e];
                    pairs[2 * n + 1] = t[3 * f + ((e + 1) % 3)];
                    ++n;
                }
            }
        }
        return unique(pairs, n, m.vertices);
    }

    // Edges of a model without faces: every one.
    function segmentedges(m) {
        return unique(m.segments, m.edges, m.vertices);
    }

    // The faces whose counterclockwise side the view turns to the viewer.
    function frontfaces(m, f) {
        const p = m.positions;
        const sx = new Float64Array(m.vertices);
        const sy = new Float64Array(m.vertices);
        for (let v = 0; v < m.vertices; ++v) {
            const s = place(f, p[3 * v], p[3 * v + 1], p[3 * v + 2]);
            sx[v] = s[0];
            sy[v] = s[1];
        }
        const t = m.triangles;
        return (i) => {
            const a = t[3 * i];
            const b = t[3 * i + 1];
            const c = t[3 * i + 2];
            return toward * area2(sx[a], sy[a], sx[b], sy[b], sx[c], sy[c]) > 0;
        };
    }

    // ---- Captions -------------------------------------------------------------------

    // As printf's %g: six significant digits, trailing zeros dropped.
    function g(v) {
        if (v === 0) return '0';
        const exponential = Math.abs(v) < 1e-4 || Math.abs(Number(v.toPrecision(6))) >= 1e6;
        if (!exponential) return String(Number(v.toPrecision(6)));
        const [mantissa, exponent] = v.toExponential(5).split('e');
        const e = Number(exponent);
        const digits = mantissa.replace(/\.?0+$/, '');
        return `${digits}e${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
    }

    const names = models.map((m) => m.name).join(' ');
    const counts = models.reduce(
        (s, m) => [s[0] + m.vertices, s[1] + m.faces, s[2] + m.edges],
        [0, 0, 0],
    );

    function caption(state) {
        const a = state.angles.map(g).join(' ');
        return (
            `${names}  ${counts[0]} vertices ${counts[1]} faces ${counts[2]} edges` +
            `  angles ${a}  ${state.mode}`
        );
    }

    // ---- Without WebGL --------------------------------------------------------------

    const canvas = document.getElementById('view');
    const first = document.getElementById('first');
    const note = document.getElementById('why');
    const captionline = document.getElementById('caption');
    const keys = document.getElementById('keys');

    function fallback(reason) {
        canvas.hidden = true;
        first.hidden = false;
        keys.hidden = true;
        note.textContent =
            `This browser cannot draw the models here (${reason}), ` +
            'so this is the first picture only; it cannot turn.';
        captionline.textContent = caption(scene.view);
        document.body.dataset.state = 'fallback';
    }

    // ---- WebGL ----------------------------------------------------------------------

    let why = 'WebGL is not available';
    canvas.addEventListener('webglcontextcreationerror', (e) => {
        if (e.statusMessage) why = `WebGL is not available: ${e.statusMessage}`;
    });
    const attributes = {
        alpha: false,
        antialias: false, // the PNG's lines are whole pixels
        depth: true,
        stencil: false,
        preserveDrawingBuffer: true, // so the picture can be read back or saved
    };
    const gl =
        canvas.getContext('webgl2', attributes) || canvas.getContext('webgl', attributes);
    if (!gl) {
        fallback(why);
        return;
    }

    function shader(type, source) {
        const s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) {
            throw new Error(`a shader does not compile: ${gl.getShaderInfoLog(s)}`);
        }
        return s;
    }

    let program;
    try {
        program = gl.createProgram();
        gl.attachShader(
            program,
            shader(
                gl.VERTEX_SHADER,
                `attribute vec3 position;
                 uniform mat4 place;
                 uniform float lift;
                 void main() {
                     gl_Position = place * vec4(position, 1.0);
                     gl_Position.z += lift * gl_Position.w;
                     gl_PointSize = 1.0;
                 }`,
            ),
        );
        gl.attachShader(
            program,
            shader(
                gl.FRAGMENT_SHADER,
                `precision mediump float;
                 uniform vec4 colour;
                 void main() { gl_FragColor = colour; }`,
            ),
        );
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
            throw new Error(`the shaders do not link: ${gl.getProgramInfoLog(program)}`);
        }
    } catch (e) {
        fallback(e.message);
        return;
    }
    gl.useProgram(program);
    const at = {
        position: gl.getAttribLocation(program, 'position'),
        place: gl.getUniformLocation(program, 'place'),
        lift: gl.getUniformLocation(program, 'lift'),
        colour: gl.getUniformLocation(program, 'colour'),
    };
    gl.enableVertexAttribArray(at.position);

    function buffer(target, data, usage) {
        const b = gl.createBuffer();
        gl.bindBuffer(target, b);
        gl.bufferData(target, data, usage || gl.STATIC_DRAW);
        return b;
    }

    // Positions relative to the sphere's centre, taken in doubles before they become
    // floats, so far-off models keep their precision on the card.
    function centred(p) {
        const out = new Float32Array(p.length);
        for (let i = 0; i < p.length; ++i) out[i] = p[i] - sphere.c[i % 3];
        return out;
    }

    for (const m of models) {
        m.vbo = buffer(gl.ARRAY_BUFFER, centred(m.positions));
        if (m.triangles) m.tbo = buffer(gl.ELEMENT_ARRAY_BUFFER, m.triangles);
        m.ebo = gl.createBuffer();
        m.lines = null; // the edges in the buffer, and for which state
        m.linesfor = '';
    }
    const axisvbo = gl.createBuffer();
    const axisebo = buffer(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 0, 2, 0, 3]));
    const glyphvbo = gl.createBuffer();

    // ---- Drawing --------------------------------------------------------------------

    // The depth range in pixels that the models fill, with room for the edges' lift.
    function depthrange(f) {
        const r = sphere.r;
        const deepest = f.eye > 0 ? (f.focal * r) / Math.max(f.eye - r, 1e-9 * r) : f.scale * r;
        return deepest * 1.25 + 8;
    }

    // Column-major 4x4: centred positions to clip space. Pixel i's centre, i in the
    // picture, is i + 0.5 on the card. In perspective w is the distance from the eye,
    // so the card divides by it as place does. Flat drops the depth, for lines never
    // hidden.
    function placematrix(f, flat) {
        const col = [transform(f.c, 1, 0, 0), transform(f.c, 0, 1, 0), transform(f.c, 0, 0, 1)];
        const perspective = f.eye > 0;
        const s = perspective ? f.focal : f.scale;
        const dw = perspective ? -toward : 0; // w = w0 + dw * e.z
        const w0 = perspective ? f.eye : 1;
        const x0 = (2 * (f.ox + 0.5)) / width - 1;
        const y0 = 1 - (2 * (f.oy + 0.5)) / height;
        const sz = flat ? 0 : (-toward * s) / depthrange(f);
        const m = new Float32Array(16);
        for (let j = 0; j < 3; ++j) {
            const e = col[j];
            m[4 * j] = ((2 * s) / width) * e[0] + x0 * dw * e[2];
            m[4 * j + 1] = ((-2 * s) / height) * e[1] + y0 * dw * e[2];
            m[4 * j + 2] = sz * e[2];
            m[4 * j + 3] = dw * e[2];
        }
        m[12] = x0 * w0;
        m[13] = y0 * w0;
        m[15] = w0;
        return m;
    }

    // Pixel coordinates straight to clip space.
    const screenmatrix = new Float32Array([
        2 / width, 0, 0, 0, 0, -2 / height, 0, 0, 0, 0, 0, 0, 1 / width - 1, 1 - 1 / height, 0, 1,
    ]);

    function use(vbo, matrix, lift) {
        gl.bindBuffer(gl.ARRAY_BUFFER, vbo);
        gl.vertexAttribPointer(at.position, 3, gl.FLOAT, false, 0, 0);
        gl.uniformMatrix4fv(at.place, false, matrix);
        gl.uniform1f(at.lift, lift);
    }

    function edgesof(m, state, f) {
        if (m.segments) {
            if (!m.lines) {
                m.lines = segmentedges(m);
                gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, m.ebo);
                gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, m.lines, gl.STATIC_DRAW);
            }
            return m.lines.length;
        }
        if (!m.triangles) return 0;
        // Front faces change as the view turns; the other modes keep one set of edges.
        const front = state.mode === 'front';
        const key = front ? '' : `${state.diagonals}`;
        if (front || m.linesfor !== key || !m.lines) {
            m.lines = faceedges(m, state.diagonals, front ? frontfaces(m, f) : null);
            m.linesfor = key;
            gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, m.ebo);
            gl.bufferData(
                gl.ELEMENT_ARRAY_BUFFER,
                m.lines,
                front ? gl.DYNAMIC_DRAW : gl.STATIC_DRAW,
            );
        }
        return m.lines.length;
    }

    // The axes from the origin, 1.2 times the sphere's radius long, each named beyond its
    // end where it shows in the picture; the names drawn pixel by pixel in the PNG's font.
    function drawaxes(f) {
        const length = 1.2 * sphere.r;
        const ends = [
            [0, 0, 0],
            [length, 0, 0],
            [0, length, 0],
            [0, 0, length],
        ];
        gl.bindBuffer(gl.ARRAY_BUFFER, axisvbo);
        gl.bufferData(gl.ARRAY_BUFFER, centred(new Float64Array(ends.flat())), gl.DYNAMIC_DRAW);
        use(axisvbo, placematrix(f, true), 0);
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, axisebo);
        gl.drawElements(gl.LINES, 6, gl.UNSIGNED_SHORT, 0);

        const glyphs = bytes(scene.glyphs);
        const o = place(f, 0, 0, 0);
        const dots = [];
        for (let k = 0; k < 3; ++k) {
            const e = place(f, ...ends[k + 1]);
            if (!clip(o, e, -1, -1, width, height)) continue;
            let dx = e[0] - o[0];
            let dy = e[1] - o[1];
            const len = Math.hypot(dx, dy);
            if (len > 0) {
                dx /= len;
                dy /= len;
            }
            const x = lround(Math.min(Math.max(e[0] + dx * 8 - 4, -32768), 32767));
            const y = lround(Math.min(Math.max(e[1] + dy * 8 - 4, -32768), 32767));
            for (let row = 0; row < 8; ++row) {
                for (let col = 0; col < 8; ++col) {
                    if (glyphs[8 * k + row] & (0x80 >> col)) dots.push(x + col, y + row, 0);
                }
            }
        }
        if (dots.length === 0) return;
        gl.bindBuffer(gl.ARRAY_BUFFER, glyphvbo);
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(dots), gl.DYNAMIC_DRAW);
        use(glyphvbo, screenmatrix, 0);
        gl.drawArrays(gl.POINTS, 0, dots.length / 3);
    }

    function draw(state) {
        const f = fit(state);
        gl.viewport(0, 0, width, height);
        gl.clearColor(0, 0, 0, 1);
        gl.clearDepth(1);
        gl.disable(gl.CULL_FACE);
        gl.depthMask(true); // a clear leaves the depth alone while its mask is off
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        const visible = state.mode === 'visible';
        const deep = placematrix(f, false);
        const flat = placematrix(f, true);
        if (visible) {
            // Faces fill the depth buffer from either side, drawn a little back along
            // their slope, as the PNG's buffer widens each face by a pixel.
            gl.enable(gl.DEPTH_TEST);
            gl.depthFunc(gl.LESS);
            gl.depthMask(true);
            gl.colorMask(false, false, false, false);
            gl.enable(gl.POLYGON_OFFSET_FILL);
            gl.polygonOffset(2, 1);
            for (const m of models) {
                if (!m.triangles) continue;
                use(m.vbo, deep, 0);
                gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, m.tbo);
                gl.drawElements(gl.TRIANGLES, 3 * m.faces, gl.UNSIGNED_SHORT, 0);
            }
            gl.disable(gl.POLYGON_OFFSET_FILL);
            gl.colorMask(true, true, true, true);
            gl.depthMask(false);
        }
        // Edges lie on their faces: the PNG's slack for rounding lifts them toward the
        // viewer by a pixel and 0.002 of the sphere's radius.
        const lift = -(1 + 0.002 * f.scale * sphere.r) / depthrange(f);
        gl.uniform4f(at.colour, 1, 1, 1, 1);
        for (const m of models) {
            const n = edgesof(m, state, f);
            if (n === 0) continue;
            // A model without faces is never hidden.
            const hidden = visible && m.triangles;
            if (hidden) gl.enable(gl.DEPTH_TEST);
            else gl.disable(gl.DEPTH_TEST);
            use(m.vbo, hidden ? deep : flat, hidden ? lift : 0);
            gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, m.ebo);
            gl.drawElements(gl.LINES, n, gl.UNSIGNED_SHORT, 0);
        }
        gl.disable(gl.DEPTH_TEST);
        if (state.axes) drawaxes(f);
    }

    // ---- The view and its controls ----------------------------------------------------

    function initial() {
        const v = scene.view;
        return {
            angles: v.angles.slice(),
            zoom: v.zoom,
            mode: v.mode,
            diagonals: v.diagonals,
            axes: v.axes,
        };
    }

    let state = initial();
    let help = false;
    let frames = 0;
    let owed = false;

    // The body's data-frames counts the pictures drawn, and data-owed marks a change
    // not yet drawn, so a reader can tell when the picture has caught up; data-drawn
    // holds the milliseconds since the page began loading when the first was done.
    function show() {
        owed = false;
        delete document.body.dataset.owed;
        draw(state);
        captionline.textContent = caption(state);
        keys.hidden = !help;
        if (frames === 0) {
            gl.finish();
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

    function wrap(angle) {
        const a = angle % 360;
        return a < 0 ? a + 360 : a;
    }

    function turn(dz, dx) {
        state.angles[2] = wrap(state.angles[2] + dz);
        state.angles[0] = wrap(state.angles[0] + dx);
        changed();
    }

    // Far enough either way to lose the model in a pixel or fill the view with one face.
    function zoomby(factor) {
        state.zoom = Math.min(Math.max(state.zoom * factor, 1 / 64), 4096);
        changed();
    }

    let drag = null;
    canvas.addEventListener('pointerdown', (e) => {
        if (e.button !== 0 && e.button !== 2) return;
        drag = { x: e.clientX, y: e.clientY };
        canvas.setPointerCapture(e.pointerId);
        e.preventDefault();
    });
    canvas.addEventListener('pointermove', (e) => {
        if (!drag) return;
        const dx = e.clientX - drag.x;
        const dy = e.clientY - drag.y;
        drag = { x: e.clientX, y: e.clientY };
        if (dx !== 0 || dy !== 0) turn(dx * dragstep, dy * dragstep);
    });
    const enddrag = () => {
        drag = null;
    };
    canvas.addEventListener('pointerup', enddrag);
    canvas.addEventListener('pointercancel', enddrag);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());

    canvas.addEventListener(
        'wheel',
        (e) => {
            e.preventDefault();
            // In wheel steps: a step is about 100 pixels, or 3 lines.
            const unit = e.deltaMode === 0 ? 100 : e.deltaMode === 1 ? 3 : 1;
            const steps = -e.deltaY / unit;
            if (steps !== 0) zoomby(Math.pow(zoomstep, steps));
        },
        { passive: false },
    );

    document.addEventListener('keydown', (e) => {
        if (e.ctrlKey || e.metaKey || e.altKey) return;
        switch (e.key.length === 1 ? e.key.toLowerCase() : e.key) {
            case 'ArrowLeft':
                turn(-turnstep, 0);
                break;
            case 'ArrowRight':
                turn(turnstep, 0);
                break;
            case 'ArrowUp':
                turn(0, -turnstep);
                break;
            case 'ArrowDown':
                turn(0, turnstep);
                break;
            case '+':
            case '=':
                zoomby(zoomstep);
                break;
            case '-':
                zoomby(1 / zoomstep);
                break;
            case 'l':
                state.mode = modes[(modes.indexOf(state.mode) + 1) % modes.length];
                changed();
                break;
            case 'd':
                state.diagonals = !state.diagonals;
                changed();
                break;
            case 'a':
                state.axes = !state.axes;
                changed();
                break;
            case 'r':
                state = initial();
                changed();
                break;
            case 'h':
                help = !help;
                changed();
                break;
            default:
                return;
        }
        e.preventDefault();
    });

    canvas.addEventListener('webglcontextlost', (e) => {
        e.preventDefault();
        fallback('the WebGL context was lost');
    });

    keys.textContent = keyhelp.join('\n');
    first.hidden = true;
    canvas.hidden = false;
    note.textContent = 'Drag to turn, wheel to zoom, h for the keys.';
    document.body.dataset.state = 'webgl';
    show();
})();
