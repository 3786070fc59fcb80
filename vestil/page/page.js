// The page vestil writes: draws its models with WebGL 2 and turns them as vestil's
// window does. The fitting and the projection are vestil's own (fit.cpp, view3d.cpp),
// so the first frame is the picture the PNG of the same options shows. Lines are drawn
// as the PNG draws them: each a band of the line width with round ends, every pixel
// covered in proportion to how much of it the band covers, worked out per pixel on the
// card. Hidden lines go by the PNG's rule too: the faces of every model fill the depth
// buffer and the lines are drawn over them with a depth test.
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
        'c             colours',
        'p             perspective',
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
        points: Boolean(m.points),
        order: m.order ? shorts(m.order) : null, // the file's order of the points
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
            const parallel = f.scale;
            f.scale = f.focal / f.eye;
            fitdrawn(f, parallel, room * zoom);
        }
        return f;
    }

    // The perspective picture scaled about the sphere's centre and moved so the models
    // take the box they take in the parallel view, as vestil's C++ does: a wide field of
    // view would leave them small and off centre.
    function fitdrawn(f, parallel, reach) {
        const plo = [Infinity, Infinity];
        const phi = [-Infinity, -Infinity];
        const klo = [Infinity, Infinity];
        const khi = [-Infinity, -Infinity];
        for (const m of models) {
            const p = m.positions;
            for (let i = 0; i + 2 < p.length; i += 3) {
                const e = transform(
                    f.c,
                    p[i] - sphere.c[0],
                    p[i + 1] - sphere.c[1],
                    p[i + 2] - sphere.c[2],
                );
                const k = f.focal / (f.eye - toward * e[2]);
                for (let d = 0; d < 2; ++d) {
                    plo[d] = Math.min(plo[d], parallel * e[d]);
                    phi[d] = Math.max(phi[d], parallel * e[d]);
                    klo[d] = Math.min(klo[d], k * e[d]);
                    khi[d] = Math.max(khi[d], k * e[d]);
                }
            }
        }
        let factor = Infinity;
        for (let d = 0; d < 2; ++d) {
            if (phi[d] - plo[d] > 0 && khi[d] - klo[d] > 0) {
                factor = Math.min(factor, (phi[d] - plo[d]) / (khi[d] - klo[d]));
            }
        }
        if (!Number.isFinite(factor) || !(factor > 0)) return;
        const centre = [0, 0];
        const middle = [0, 0];
        for (let d = 0; d < 2; ++d) {
            centre[d] = (plo[d] + phi[d]) / 2;
            middle[d] = (klo[d] + khi[d]) / 2;
            const half = (khi[d] - klo[d]) / 2;
            const room = reach - Math.abs(centre[d]);
            if (half * factor > room && half > 0) factor = Math.max(room, 0) / half;
        }
        if (!(factor > 0)) return;
        // Nor past the circle the parallel view fills: the larger root of
        // |centre + t u|^2 = reach^2 for each point's offset u from the box's middle.
        for (const m of models) {
            const p = m.positions;
            for (let i = 0; i + 2 < p.length; i += 3) {
                const e = transform(
                    f.c,
                    p[i] - sphere.c[0],
                    p[i + 1] - sphere.c[1],
                    p[i + 2] - sphere.c[2],
                );
                const k = f.focal / (f.eye - toward * e[2]);
                const u = [k * e[0] - middle[0], k * e[1] - middle[1]];
                const uu = u[0] * u[0] + u[1] * u[1];
                if (!(uu > 0)) continue;
                const cu = centre[0] * u[0] + centre[1] * u[1];
                const cc = centre[0] * centre[0] + centre[1] * centre[1];
                const root = Math.sqrt(Math.max(cu * cu - uu * (cc - reach * reach), 0));
                factor = Math.min(factor, (-cu + root) / uu);
            }
        }
        if (!(factor > 0)) return;
        f.focal *= factor;
        f.scale = f.focal / f.eye;
        f.ox += centre[0] - factor * middle[0];
        f.oy += centre[1] - factor * middle[1];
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

    // The lines that join a model of points: one after another in the file's order, or
    // along each row and column of the net, point (r, c) being r * m + c, as the surface
    // generator numbers its net. None when the net does not fit the count.
    function joins(m) {
        const v = scene.view;
        const n = m.vertices;
        const out = [];
        if (v.join === 'polygon') {
            const at = (i) => (m.order && m.order.length === n ? m.order[i] : i);
            for (let i = 1; i < n; ++i) out.push(at(i - 1), at(i));
        } else if (v.join === 'net' && n === v.net[0] * v.net[1]) {
            const [cols, rows] = v.net;
            for (let r = 0; r < rows; ++r) {
                for (let c = 0; c < cols; ++c) {
                    const k = r * cols + c;
                    if (c + 1 < cols) out.push(k, k + 1);
                    if (r + 1 < rows) out.push(k, k + cols);
                }
            }
        }
        return new Uint16Array(out);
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

    // A count with its noun, in the singular or the plural as it takes.
    function counted(n, one, many) {
        return `${n} ${n === 1 ? one : many}`;
    }

    function caption(state) {
        const a = state.angles.map(g).join(' ');
        return (
            `${names}  ${counted(counts[0], 'vertex', 'vertices')} ` +
            `${counted(counts[1], 'face', 'faces')} ${counted(counts[2], 'edge', 'edges')}` +
            `  angles ${a}  ${state.mode}${state.perspective ? '  perspective' : ''}`
        );
    }

    // The axes as vestil draws them: from the origin, 1.2 times the sphere's radius
    // long, cut in perspective where they come nearer the eye than a tenth of its
    // distance, and to the picture; each named just beyond its end, away from the origin.
    function axes(f) {
        const length = 1.2 * sphere.r;
        const ahead = (x, y, z) =>
            f.eye > 0
                ? f.eye + transform(f.c, x - sphere.c[0], y - sphere.c[1], z - sphere.c[2])[2]
                : Infinity;
        const nearest = f.eye / 10;
        const origin = ahead(0, 0, 0);
        const lines = [];
        const labels = [];
        if (!(origin > nearest)) return { lines, labels };
        const o = place(f, 0, 0, 0);
        for (let k = 0; k < 3; ++k) {
            const unit = [0, 0, 0];
            unit[k] = length;
            const after = ahead(...unit);
            const reach =
                after > nearest ? length : (length * (origin - nearest)) / (origin - after);
            unit[k] = reach;
            const e = place(f, ...unit);
            const cut = clip(o, e, -1, -1, width, height);
            if (!cut) continue;
            const along = (t) => [o[0] + (e[0] - o[0]) * t, o[1] + (e[1] - o[1]) * t];
            lines.push([...along(cut[0]), ...along(cut[1])]);
            let dx = e[0] - o[0];
            let dy = e[1] - o[1];
            const len = Math.hypot(dx, dy);
            if (len > 0) {
                dx /= len;
                dy /= len;
            }
            const at = (v) => lround(Math.min(Math.max(v, -32768), 32767));
            labels.push([k, at(e[0] + dx * 8 - 4), at(e[1] + dy * 8 - 4)]);
        }
        return { lines, labels };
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
        captionline.textContent = caption(initial());
        document.body.dataset.state = 'fallback';
    }

    function initial() {
        const v = scene.view;
        return {
            angles: v.angles.slice(),
            zoom: v.zoom,
            mode: v.mode,
            diagonals: v.diagonals,
            axes: v.axes,
            perspective: v.perspective,
            fov: v.fov,
            scheme: 0,
        };
    }

    // ---- WebGL ----------------------------------------------------------------------

    let why = 'WebGL 2 is not available';
    canvas.addEventListener('webglcontextcreationerror', (e) => {
        if (e.statusMessage) why = `WebGL 2 is not available: ${e.statusMessage}`;
    });
    const gl = canvas.getContext('webgl2', {
        alpha: false,
        antialias: false, // the lines smooth themselves, as the PNG's do
        depth: true,
        stencil: false,
        preserveDrawingBuffer: true, // so the picture can be read back or saved
    });
    if (!gl) {
        fallback(why);
        return;
    }

    // Picture coordinates (x right, y down, pixel i centred on i; the depth in pixels,
    // growing away from the viewer) as vestil's place() gives them, from positions
    // taken relative to the sphere's centre. Clip space keeps w = 1: the depth is
    // linear across the picture over a flat face in perspective too, as the PNG's
    // depth buffer takes it.
    const placing = `#version 300 es
        uniform mat3 turn;      // the view's rotation
        uniform vec3 lens;      // the scale, the eye's distance (0: parallel), the focal
        uniform vec2 origin;    // the picture point of the sphere's centre
        uniform vec2 size;      // of the picture, in pixels
        uniform float range;    // the depth in pixels that the clip space spans
        vec3 place(vec3 p) {
            vec3 e = turn * p;
            float k = lens.y > 0.0 ? lens.z / (lens.y + e.z) : lens.x;
            return vec3(origin + k * e.xy, k * e.z);
        }
        vec4 clip(vec2 xy, float depth) {
            return vec4(2.0 * (xy + 0.5) / size - 1.0, depth / range, 1.0) *
                   vec4(1.0, -1.0, 1.0, 1.0);
        }
    `;

    // Faces only fill the depth buffer.
    const facesource = [
        `${placing}
        in vec3 position;
        void main() {
            vec3 p = place(position);
            gl_Position = clip(p.xy, p.z);
        }`,
        `#version 300 es
        precision mediump float;
        out vec4 colour;
        void main() { colour = vec4(0.0); }`,
    ];

    // A line is a quad around its band, drawn once per segment: a and b are its ends,
    // in the models' coordinates or, for marks, axes and letters, in the picture's.
    const linesource = [
        `${placing}
        in vec3 a;
        in vec3 b;
        in vec2 corner;         // 0 or 1 along the segment, -1 or 1 across it
        uniform bool onpicture; // a and b are picture coordinates already
        uniform float halfwidth;
        uniform float lift;     // toward the viewer, in pixels of depth
        out vec2 pa;
        out vec2 pb;
        void main() {
            vec3 p = onpicture ? a : place(a);
            vec3 q = onpicture ? b : place(b);
            vec2 d = q.xy - p.xy;
            float len = length(d);
            vec2 along = len > 1e-6 ? d / len : vec2(1.0, 0.0);
            vec2 across = vec2(-along.y, along.x);
            // Every pixel centre nearer the segment than this takes some of the band.
            float reach = halfwidth + 0.5;
            vec2 at = mix(p.xy, q.xy, corner.x) + along * (2.0 * corner.x - 1.0) * reach +
                      across * corner.y * reach;
            pa = p.xy;
            pb = q.xy;
            // The depth runs along the segment, and stays at an end's beyond it.
            gl_Position = clip(at, mix(p.z, q.z, corner.x) - lift);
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

    const common = ['turn', 'lens', 'origin', 'size', 'range'];
    let faceprogram;
    let lineprogram;
    try {
        faceprogram = program(facesource, common);
        lineprogram = program(linesource, [...common, 'onpicture', 'halfwidth', 'lift', 'ink']);
    } catch (e) {
        fallback(e.message);
        return;
    }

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

    // The ends of each segment, six floats a segment, from vertex pairs.
    function ends(positions, pairs) {
        const out = new Float32Array(3 * pairs.length);
        for (let i = 0; i < pairs.length; ++i) {
            const v = 3 * pairs[i];
            out[3 * i] = positions[v];
            out[3 * i + 1] = positions[v + 1];
            out[3 * i + 2] = positions[v + 2];
        }
        return out;
    }

    // The faces' vertex arrays, and one for every set of segments.
    const faceposition = gl.getAttribLocation(faceprogram.program, 'position');
    const attribute = {
        a: gl.getAttribLocation(lineprogram.program, 'a'),
        b: gl.getAttribLocation(lineprogram.program, 'b'),
        corner: gl.getAttribLocation(lineprogram.program, 'corner'),
    };
    // The corners of a segment's quad, 0 or 1 along it and -1 or 1 across it, and the
    // two triangles over them. Each segment's four vertices carry its ends: software
    // WebGL draws one instance at a time, far slower than one long array.
    const corners = [0, -1, 0, 1, 1, -1, 1, 1];
    const quad = [0, 1, 2, 1, 3, 2];
    const indices = gl.createBuffer();
    let indexed = 0; // the segments the index buffer covers

    function cover(count) {
        if (count <= indexed) return;
        indexed = Math.max(count, 2 * indexed);
        const out = new Uint32Array(6 * indexed);
        for (let i = 0; i < indexed; ++i) {
            for (let k = 0; k < 6; ++k) out[6 * i + k] = 4 * i + quad[k];
        }
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices);
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, out, gl.STATIC_DRAW);
    }

    function segments() {
        const vao = gl.createVertexArray();
        const data = gl.createBuffer();
        gl.bindVertexArray(vao);
        gl.bindBuffer(gl.ARRAY_BUFFER, data);
        for (const [at, size, offset] of [
            [attribute.a, 3, 0],
            [attribute.b, 3, 12],
            [attribute.corner, 2, 24],
        ]) {
            gl.enableVertexAttribArray(at);
            gl.vertexAttribPointer(at, size, gl.FLOAT, false, 32, offset);
        }
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices);
        gl.bindVertexArray(null);
        return {
            vao,
            count: 0,
            // From the ends of each segment, six floats a segment.
            set(ends, usage) {
                gl.bindVertexArray(null); // the index buffer is a vertex array's state
                const n = ends.length / 6;
                const out = new Float32Array(32 * n);
                for (let i = 0; i < n; ++i) {
                    for (let c = 0; c < 4; ++c) {
                        const o = 32 * i + 8 * c;
                        for (let k = 0; k < 6; ++k) out[o + k] = ends[6 * i + k];
                        out[o + 6] = corners[2 * c];
                        out[o + 7] = corners[2 * c + 1];
                    }
                }
                cover(n);
                gl.bindBuffer(gl.ARRAY_BUFFER, data);
                gl.bufferData(gl.ARRAY_BUFFER, out, usage || gl.DYNAMIC_DRAW);
                this.count = n;
            },
        };
    }

    for (const m of models) {
        m.centred = centred(m.positions);
        if (m.triangles) {
            m.facevao = gl.createVertexArray();
            gl.bindVertexArray(m.facevao);
            buffer(gl.ARRAY_BUFFER, m.centred);
            gl.enableVertexAttribArray(faceposition);
            gl.vertexAttribPointer(faceposition, 3, gl.FLOAT, false, 0, 0);
            buffer(gl.ELEMENT_ARRAY_BUFFER, m.triangles);
            gl.bindVertexArray(null);
        }
        m.lines = segments();
        m.linesfor = null; // the state the lines were chosen for
        m.crosses = m.points ? segments() : null;
    }
    const axislines = segments();
    const letters = segments();
    const glyphs = bytes(scene.glyphs);

    // ---- Drawing --------------------------------------------------------------------

    // The depth range in pixels that the models fill, with room for the lines' lift.
    function depthrange(f) {
        const r = sphere.r;
        const deepest = f.eye > 0 ? (f.focal * r) / Math.max(f.eye - r, 1e-9 * r) : f.scale * r;
        return deepest * 1.25 + 8;
    }

    // The lines a model shows in state: its edges as the mode keeps them, or the lines
    // that join its points. Front faces change as the view turns; the rest do not.
    function chooselines(m, state, f) {
        const front = state.mode === 'front' && m.triangles;
        const key = front ? null : `${state.diagonals}`;
        if (!front && m.linesfor === key) return;
        let pairs;
        if (m.segments) {
            pairs = segmentedges(m);
        } else if (m.triangles) {
            pairs = faceedges(m, state.diagonals, front ? frontfaces(m, f) : null);
        } else {
            pairs = joins(m);
        }
        m.lines.set(ends(m.centred, pairs), front ? gl.DYNAMIC_DRAW : gl.STATIC_DRAW);
        m.linesfor = key;
    }

    // The marks of a model of points: a cross on each point inside the picture, its two
    // strokes reaching 2 + the line width along the diagonals, at the point's depth.
    function choosemarks(m, f) {
        const reach = 2 + scene.linewidth;
        const out = [];
        const p = m.positions;
        for (let v = 0; v < m.vertices; ++v) {
            const [x, y, z] = place(f, p[3 * v], p[3 * v + 1], p[3 * v + 2]);
            if (!(x >= -0.5 && x < width - 0.5 && y >= -0.5 && y < height - 0.5)) continue;
            if (!Number.isFinite(z)) continue;
            out.push(x - reach, y - reach, z, x + reach, y + reach, z);
            out.push(x - reach, y + reach, z, x + reach, y - reach, z);
        }
        m.crosses.set(new Float32Array(out));
    }

    function uniforms(u, f, range) {
        gl.useProgram(u.program);
        const rows = [transform(f.c, 1, 0, 0), transform(f.c, 0, 1, 0), transform(f.c, 0, 0, 1)];
        gl.uniformMatrix3fv(u.turn, false, new Float32Array(rows.flat()));
        gl.uniform3f(u.lens, f.scale, f.eye, f.focal);
        gl.uniform2f(u.origin, f.ox, f.oy);
        gl.uniform2f(u.size, width, height);
        gl.uniform1f(u.range, range);
    }

    function strokes(set, ink, onpicture, halfwidth) {
        if (set.count === 0) return;
        const u = lineprogram;
        gl.uniform1i(u.onpicture, onpicture ? 1 : 0);
        gl.uniform1f(u.halfwidth, halfwidth);
        gl.uniform3f(u.ink, ink[0] / 255, ink[1] / 255, ink[2] / 255);
        gl.bindVertexArray(set.vao);
        gl.drawElements(gl.TRIANGLES, 6 * set.count, gl.UNSIGNED_INT, 0);
    }

    function draw(state) {
        const f = fit(state);
        const range = depthrange(f);
        const look = scene.schemes[state.scheme] || scene.schemes[0];
        const inks = look.inks;
        const inkof = (i) => inks[Math.min(i, inks.length - 1)];
        gl.viewport(0, 0, width, height);
        const bg = look.background;
        gl.clearColor(bg[0] / 255, bg[1] / 255, bg[2] / 255, 1);
        gl.clearDepth(1);
        gl.depthMask(true); // a clear leaves the depth alone while its mask is off
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        gl.disable(gl.CULL_FACE);
        gl.disable(gl.BLEND);
        const visible = state.mode === 'visible';
        if (visible) {
            // Faces fill the depth buffer from either side, pushed back along their
            // slope, as the PNG's buffer takes the farthest depth around each pixel.
            uniforms(faceprogram, f, range);
            gl.enable(gl.DEPTH_TEST);
            gl.depthFunc(gl.LESS);
            gl.colorMask(false, false, false, false);
            gl.enable(gl.POLYGON_OFFSET_FILL);
            gl.polygonOffset(1.5, 1);
            for (const m of models) {
                if (!m.triangles) continue;
                gl.bindVertexArray(m.facevao);
                gl.drawElements(gl.TRIANGLES, 3 * m.faces, gl.UNSIGNED_SHORT, 0);
            }
            gl.disable(gl.POLYGON_OFFSET_FILL);
            gl.colorMask(true, true, true, true);
        }
        gl.depthMask(false);
        gl.depthFunc(gl.LEQUAL);
        gl.enable(gl.BLEND);
        gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
        uniforms(lineprogram, f, range);
        // Lines lie on their faces: the PNG's slack for rounding to pixels.
        gl.uniform1f(lineprogram.lift, 1 + 0.002 * f.scale * sphere.r);
        const halfwidth = scene.linewidth / 2;
        // Lines of every model, then the marks, then the axes and their names, each
        // over the last, in the PNG's order. Models of edges are never hidden.
        const hidden = (m) => {
            if (visible && !m.segments) gl.enable(gl.DEPTH_TEST);
            else gl.disable(gl.DEPTH_TEST);
        };
        models.forEach((m, i) => {
            chooselines(m, state, f);
            hidden(m);
            strokes(m.lines, inkof(i), false, halfwidth);
        });
        models.forEach((m, i) => {
            if (!m.crosses) return;
            choosemarks(m, f);
            hidden(m);
            strokes(m.crosses, inkof(i), true, halfwidth);
        });
        gl.disable(gl.DEPTH_TEST);
        if (state.axes) {
            const a = axes(f);
            const flat = a.lines.flatMap(([x1, y1, x2, y2]) => [x1, y1, 0, x2, y2, 0]);
            axislines.set(new Float32Array(flat));
            strokes(axislines, inks[0], true, halfwidth);
            // The letters pixel by pixel in the PNG's font: a dot of one pixel each.
            const dots = [];
            for (const [k, x, y] of a.labels) {
                for (let row = 0; row < 8; ++row) {
                    for (let col = 0; col < 8; ++col) {
                        if (glyphs[8 * k + row] & (0x80 >> col)) {
                            dots.push(x + col, y + row, 0, x + col, y + row, 0);
                        }
                    }
                }
            }
            letters.set(new Float32Array(dots));
            strokes(letters, inks[0], true, 0.5);
        }
        gl.bindVertexArray(null);
    }

    // ---- The view and its controls ----------------------------------------------------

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
        const bg = (scene.schemes[state.scheme] || scene.schemes[0]).background;
        canvas.style.background = `rgb(${bg.join(',')})`;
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
            case 'p':
                state.perspective = !state.perspective;
                changed();
                break;
            case 'c':
                state.scheme = (state.scheme + 1) % scene.schemes.length;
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
