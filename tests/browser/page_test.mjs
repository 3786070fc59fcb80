// vestil's web page in headless Chromium, for one kind of model named on the command
// line (sphere, surface or curve): the page asks for nothing outside itself, shows no
// script error, opens on the picture vestil's PNG of the same options draws, turns
// under a drag to what --angles with the turned angles draws, and each key does what
// it says. The PNGs are the reference: they come from vestil's own rasteriser, which
// its C++ tests check against geometry.
//   node page_test.mjs KIND     with KIT_BIN_DIR and KIT_EXAMPLES_DIR set
import assert from 'node:assert/strict';
import { copyFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { folder, launch, litpixels, openpage, shown, frames, unmatched } from './support.mjs';

const kind = process.argv[2];
const bin = process.env.KIT_BIN_DIR;
const examples = process.env.KIT_EXAMPLES_DIR;

// Each kind: how its files are made, the options every page of it takes, and the
// options of the pages to open.
const kinds = {
    // orbane's sphere: 80 faces, half of them hidden.
    sphere: {
        make(dir) {
            dir.run('orbane', []);
            return ['ORBANE.DAT'];
        },
        base: [],
        pages: [
            [],
            ['--lines', 'front', '--angles', '30,-20,45', '--size', '320x240'],
            ['--lines', 'all', '--axes', '--size', '200x300'],
            // Colours, and lines three pixels wide with round ends.
            ['--color', 'orange', '--background', '#203040', '--line-width', '3'],
            ['--perspective', '--fov', '60', '--angles', '40,20,10'],
            ['--perspective', '--lines', 'front', '--line-width', '2', '--size', '300x240'],
        ],
    },
    // merisk's surface over a 5 x 5 net with a hill in its middle, drawn with its net:
    // from the side the hill hides the far slope and part of the net, and the cells'
    // diagonals are marked. The two files take the palette's first two colours.
    surface: {
        make(dir) {
            const heights = [0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 3, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0];
            const net = heights.map((z, i) => `${i + 1} ${i % 5} ${Math.floor(i / 5)} ${z}\n`);
            writeFileSync(dir.file('hill.dat'), net.join(''));
            dir.run('merisk', [], '5 5\nhill.dat\nhill-surface.dat\n3 3\n');
            return ['hill-surface.dat', 'hill.dat'];
        },
        base: ['--net', '5x5'],
        pages: [
            [],
            ['--diagonals', '--angles', '60,10,-30'],
            ['--lines', 'front', '--axes'],
            ['--line-width', '2.5', '--perspective', '--background', 'white'],
        ],
    },
    // kavlen's curve along the example helix with its control polygon: edges and
    // points alone, never hidden, the points marked with crosses.
    curve: {
        make(dir) {
            copyFileSync(join(examples, 'points-helix.dat'), dir.file('points-helix.dat'));
            dir.run('kavlen', [], 'points-helix.dat\nhelix.dat\n4\n');
            return ['helix.dat', 'points-helix.dat'];
        },
        base: ['--polygon'],
        pages: [
            [],
            ['--axes', '--angles', '0,0,0', '--size', '300x300'],
            ['--line-width', '4', '--color', '#40ff80'],
        ],
    },
};

const model = kinds[kind];
if (!model || !bin || !examples) {
    console.error('usage: KIT_BIN_DIR=... KIT_EXAMPLES_DIR=... node page_test.mjs sphere|surface|curve');
    process.exit(2);
}

const start = [10, 70, 60]; // vestil's default angles
const reach = 1; // pixels a line may stand off from where the PNG draws it

let dir;
let files;
let browser;
let blank; // a page of its own for decoding pictures
let count = 0;

before(async () => {
    dir = new folder(bin);
    files = model.make(dir);
    browser = await launch();
    blank = await browser.newPage();
});

after(async () => {
    await browser?.close();
    dir?.remove();
});

// vestil's page and PNG of the same options; the PNG's lit pixels.
async function write(options) {
    const name = `v${++count}`;
    const all = [...model.base, ...options, ...files];
    dir.run('vestil', ['--output', `${name}.html`, ...all]);
    dir.run('vestil', ['--output', `${name}.png`, ...all]);
    return { html: dir.file(`${name}.html`), png: await litpixels(blank, dir.read(`${name}.png`)) };
}

async function reference(options) {
    return (await write(options)).png;
}

// A picture scaled up here spreads a line's pixels apart, so its pixels are sought two
// pixels off, and one in a thousand may go unmatched.
function slack(found) {
    return Math.floor(found.lit / 1000);
}

function near(got, want, what) {
    const extra = unmatched(got, want, reach);
    const lost = unmatched(want, got, reach);
    assert.ok(want.on.includes(1), `${what}: the reference picture is blank`);
    // The page draws the lines the PNG draws, hidden ones cut by the same code: every
    // pixel must be matched.
    assert.ok(
        extra.missing === 0,
        `${what}: ${extra.missing} of ${extra.lit} lit pixels not in the PNG, at ${extra.where}`,
    );
    assert.ok(
        lost.missing === 0,
        `${what}: ${lost.missing} of ${lost.lit} PNG pixels not on the page, at ${lost.where}`,
    );
    // Lines of the wrong width still lie within reach of the right ones: as many pixels
    // must be lit, within a tenth.
    assert.ok(
        Math.abs(extra.lit - lost.lit) <= lost.lit / 10,
        `${what}: ${extra.lit} lit pixels on the page, ${lost.lit} in the PNG`,
    );
}

// Whether two pictures differ beyond the reach: a key's picture must really change.
function differ(a, b) {
    return [unmatched(a, b, reach), unmatched(b, a, reach)].some((f) => f.missing > 0);
}

function wrap(a) {
    const r = a % 360;
    return r < 0 ? r + 360 : r;
}

async function caption(page) {
    return page.$eval('#caption', (e) => e.textContent);
}

describe(`the page of the ${kind}`, () => {
    test('opens on the PNG of the same options, asking for nothing outside itself', async () => {
        for (const options of model.pages) {
            const what = `vestil ${options.join(' ')}`;
            const { html, png } = await write(options);
            const { page, outside, errors } = await openpage(browser, html);
            assert.equal(await page.evaluate(() => document.body.dataset.state), 'webgl', what);
            near(await shown(page, blank, 1), png, what);
            assert.deepEqual(outside, [], `${what}: requests outside the page`);
            assert.deepEqual(errors, [], `${what}: script errors`);
            const text = await caption(page);
            for (const f of files) assert.ok(text.includes(f), `${what}: caption ${text}`);
            await page.close();
        }
    });

    test('a drag turns the view as --angles with the turned angles draws it', async () => {
        const { html } = await write([]);
        const { page, errors } = await openpage(browser, html);
        await shown(page, blank, 1);
        const box = await (await page.$('#view')).boundingBox();
        const x = box.x + box.width / 2;
        const y = box.y + box.height / 2;
        // Half a degree a pixel: right turns about z, down about x, as in the window.
        const [dx, dy] = [40, -24];
        const before = await frames(page);
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 3 });
        await page.mouse.move(x + dx, y + dy, { steps: 3 });
        await page.mouse.up();
        const angles = [wrap(start[0] + dy / 2), start[1], wrap(start[2] + dx / 2)];
        const want = await reference(['--angles', angles.join(',')]);
        near(await shown(page, blank, before + 1), want, `dragged to ${angles}`);
        assert.ok((await caption(page)).includes(`angles ${angles.join(' ')}`), await caption(page));
        assert.deepEqual(errors, []);
        await page.close();
    });
});

// The caption counts as the window's does: a count of one takes its noun in the
// singular.
if (kind === 'curve') {
    test('the caption names one vertex, face or edge in the singular', async () => {
        writeFileSync(dir.file('one.dat'), '1 0 0 0\n');
        writeFileSync(dir.file('tri.dat'), '1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n');
        writeFileSync(dir.file('e.dat'), '1 0 0 0\n2 1 0 0\nFaces:\n1 2.\n');
        const cases = [
            [['one.dat'], 'one.dat  1 vertex 0 faces 0 edges  angles'],
            [['tri.dat', 'e.dat'], 'tri.dat e.dat  5 vertices 1 face 1 edge  angles'],
        ];
        for (const [i, [names, want]] of cases.entries()) {
            dir.run('vestil', ['--output', `few${i}.html`, ...names]);
            const { page, errors } = await openpage(browser, dir.file(`few${i}.html`));
            await shown(page, blank, 1);
            const text = await caption(page);
            assert.ok(text.startsWith(want), text);
            assert.deepEqual(errors, []);
            await page.close();
        }
    });
}

// The keys change what the surface shows most: it has diagonals, hidden parts and
// back faces.
if (kind === 'surface') {
    describe('the keys', () => {
        // The keys pressed on a fresh page, and the options of the picture they give.
        const cases = [
            { keys: ['l'], options: ['--lines', 'all'], mode: 'all' },
            { keys: ['l', 'l'], options: ['--lines', 'front'], mode: 'front' },
            { keys: ['l', 'l', 'l'], options: [], mode: 'visible', same: true },
            { keys: ['d'], options: ['--diagonals'] },
            { keys: ['a'], options: ['--axes'] },
            { keys: ['p'], options: ['--perspective'], perspective: true },
            { keys: ['p', 'p'], options: [], same: true },
            // The second colour scheme: the palette on white.
            { keys: ['c'], options: ['--background', 'white'] },
            { keys: ['c', 'c', 'c', 'c'], options: [], same: true },
            { keys: ['ArrowRight'], options: ['--angles', `${start[0]},${start[1]},${start[2] + 5}`] },
            { keys: ['ArrowUp'], options: ['--angles', `${start[0] - 5},${start[1]},${start[2]}`] },
            { keys: ['d', 'a', 'l', 'p', 'c', 'ArrowLeft', 'r'], options: [], same: true },
        ];
        let html;
        let first;
        before(async () => {
            ({ html, png: first } = await write([]));
        });

        for (const c of cases) {
            test(`${c.keys.join(' ')} draws as vestil ${c.options.join(' ')}`, async () => {
                const want = await reference(c.options);
                assert.equal(differ(want, first), !c.same, 'the case tells a change from none');
                const { page, errors } = await openpage(browser, html);
                await shown(page, blank, 1);
                for (const k of c.keys) {
                    const before = await frames(page);
                    await page.keyboard.press(k);
                    await page.waitForFunction((n) => Number(document.body.dataset.frames) > n, {}, before);
                }
                near(await shown(page, blank, 1), want, c.keys.join(' '));
                const text = await caption(page);
                if (c.mode) assert.ok(text.endsWith(` ${c.mode}`), text);
                assert.equal(text.endsWith('  perspective'), Boolean(c.perspective), text);
                assert.deepEqual(errors, []);
                await page.close();
            });
        }

        test('the wheel and + - zoom about the picture centre by 1.25 a step', async () => {
            const { page } = await openpage(browser, html);
            await shown(page, blank, 1);
            // The PNG's lit pixels moved 1.25 times as far from the centre.
            const scaled = (factor) => {
                const w = first.width;
                const h = first.height;
                const out = { ...first, on: new Uint8Array(w * h), dir: new Float32Array(3 * w * h) };
                for (let y = 0; y < h; ++y) {
                    for (let x = 0; x < w; ++x) {
                        if (!first.on[y * w + x]) continue;
                        const u = Math.round((w - 1) / 2 + (x - (w - 1) / 2) * factor);
                        const v = Math.round((h - 1) / 2 + (y - (h - 1) / 2) * factor);
                        if (u < 0 || v < 0 || u >= w || v >= h) continue;
                        out.on[v * w + u] = 1;
                        for (let k = 0; k < 3; ++k) out.dir[3 * (v * w + u) + k] = first.dir[3 * (y * w + x) + k];
                    }
                }
                return out;
            };
            const box = await (await page.$('#view')).boundingBox();
            await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
            let before = await frames(page);
            await page.mouse.wheel({ deltaY: -100 });
            const zoomed = await shown(page, blank, before + 1);
            // Scaled up, a line's pixels spread apart: only the zoomed picture's pixels
            // are sought near the scaled ones, and the scaled ones near those.
            const want = scaled(1.25);
            for (const found of [unmatched(zoomed, want, 2), unmatched(want, zoomed, 2)]) {
                assert.ok(found.missing <= slack(found), `zoomed in by the wheel: ${found.where}`);
            }
            before = await frames(page);
            await page.keyboard.press('-');
            near(await shown(page, blank, before + 1), first, 'zoomed back out by -');
            await page.close();
        });

        test('h shows the keys and hides them again', async () => {
            const { page } = await openpage(browser, html);
            await shown(page, blank, 1);
            const keys = () => page.$eval('#keys', (e) => (e.hidden ? '' : e.textContent));
            assert.equal(await keys(), '');
            for (const [n, want] of [
                [2, /l +line mode[^]*d +diagonals[^]*a +axes[^]*r +reset[^]*c +colours[^]*p +perspective/],
                [3, /^$/],
            ]) {
                await page.keyboard.press('h');
                await page.waitForFunction((k) => Number(document.body.dataset.frames) >= k, {}, n);
                assert.match(await keys(), want);
            }
            await page.close();
        });
    });
}

// The marks and the lines keep the PNG's size at every width: each side of each cross's
// box within a pixel of the PNG's and a line's mean thickness within half a pixel, so a
// cross that reaches a pixel farther each way, or a line a pixel too thick, fails.
if (kind === 'curve') {
    // The boxes of the lit pixels' connected sets (eight neighbours), top left first.
    function boxes(p) {
        const seen = new Uint8Array(p.width * p.height);
        const out = [];
        for (let start = 0; start < seen.length; ++start) {
            if (!p.on[start] || seen[start]) continue;
            const box = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
            const stack = [start];
            seen[start] = 1;
            while (stack.length) {
                const i = stack.pop();
                const x = i % p.width;
                const y = (i - x) / p.width;
                box.x0 = Math.min(box.x0, x);
                box.x1 = Math.max(box.x1, x);
                box.y0 = Math.min(box.y0, y);
                box.y1 = Math.max(box.y1, y);
                for (let dy = -1; dy <= 1; ++dy) {
                    for (let dx = -1; dx <= 1; ++dx) {
                        const u = x + dx;
                        const v = y + dy;
                        const j = v * p.width + u;
                        if (u < 0 || v < 0 || u >= p.width || v >= p.height) continue;
                        if (p.on[j] && !seen[j]) {
                            seen[j] = 1;
                            stack.push(j);
                        }
                    }
                }
            }
            out.push(box);
        }
        return out.sort((a, b) => a.y0 - b.y0 || a.x0 - b.x0);
    }

    // The mean count of lit pixels down the columns of the middle half of the picture's
    // lit span: the thickness of a line that runs mostly across.
    function thickness(p) {
        const [box] = boxes(p);
        const from = Math.round(box.x0 + (box.x1 - box.x0) / 4);
        const to = Math.round(box.x1 - (box.x1 - box.x0) / 4);
        let lit = 0;
        for (let x = from; x <= to; ++x) {
            for (let y = 0; y < p.height; ++y) lit += p.on[y * p.width + x];
        }
        return lit / (to - from + 1);
    }

    describe('marks and lines at widths 1, 3 and 7', () => {
        before(() => {
            // Four points at a square's corners, and one line that runs mostly across.
            writeFileSync(dir.file('corners.dat'), '1 0 0 0\n2 1 0 0\n3 0 1 0\n4 1 1 0\n');
            writeFileSync(dir.file('bar.dat'), '1 0 0 0\n2 1 0.3 0\nFaces:\n1 2.\n');
        });

        // The page's first picture and the PNG of the same options.
        async function both(options) {
            const name = `w${++count}`;
            dir.run('vestil', ['--output', `${name}.html`, ...options]);
            dir.run('vestil', ['--output', `${name}.png`, ...options]);
            const png = await litpixels(blank, dir.read(`${name}.png`));
            const { page, errors } = await openpage(browser, dir.file(`${name}.html`));
            const got = await shown(page, blank, 1);
            assert.deepEqual(errors, []);
            await page.close();
            return { got, png };
        }

        for (const width of [1, 3, 7]) {
            test(`the crosses' size at width ${width}`, async () => {
                const options = ['--angles', '0,0,0', '--line-width', `${width}`, 'corners.dat'];
                const { got, png } = await both(options);
                const [a, b] = [boxes(got), boxes(png)];
                assert.equal(b.length, 4, 'four crosses in the PNG');
                assert.equal(a.length, 4, 'four crosses on the page');
                a.forEach((box, i) => {
                    for (const k of ['x0', 'y0', 'x1', 'y1']) {
                        assert.ok(
                            Math.abs(box[k] - b[i][k]) <= 1,
                            `cross ${i}: ${JSON.stringify(box)} on the page, ${JSON.stringify(b[i])} in the PNG`,
                        );
                    }
                });
            });

            test(`the lines' width at width ${width}`, async () => {
                const options = ['--angles', '0,0,0', '--line-width', `${width}`, 'bar.dat'];
                const { got, png } = await both(options);
                const [a, b] = [thickness(got), thickness(png)];
                // The mean over many columns: within half a pixel, so a line a pixel wider
                // or narrower than the PNG's fails.
                assert.ok(Math.abs(a - b) < 0.5, `${a} pixels thick on the page, ${b} in the PNG`);
            });
        }
    });
}

// On a phone the picture narrows to the screen, one finger turns the view and two pinch
// it nearer; at 640 pixels wide the page fits too.
if (kind === 'sphere') {
    const phone = { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

    // How wide the lit part of the picture is, in the picture's own pixels.
    const litwidth = (p) => {
        let lo = Infinity;
        let hi = -Infinity;
        p.on.forEach((on, i) => {
            if (!on) return;
            lo = Math.min(lo, i % p.width);
            hi = Math.max(hi, i % p.width);
        });
        return hi - lo + 1;
    };

    describe('on a small screen', () => {
        for (const viewport of [phone, { width: 640, height: 480, deviceScaleFactor: 1 }]) {
            test(`nothing scrolls sideways at ${viewport.width} pixels wide`, async () => {
                const { html } = await write([]);
                const { page, errors } = await openpage(browser, html, viewport);
                await shown(page, blank, 1);
                const { scroll, inner, right } = await page.evaluate(() => ({
                    scroll: document.documentElement.scrollWidth,
                    inner: window.innerWidth,
                    right: document.getElementById('view').getBoundingClientRect().right,
                }));
                assert.ok(scroll <= inner, `the page is ${scroll} pixels wide in ${inner}`);
                assert.ok(right <= inner, `the picture ends at ${right} of ${inner}`);
                assert.deepEqual(errors, []);
                await page.close();
            });
        }

        test('a finger turns the view, two pinch it nearer, and the hint says so', async () => {
            const { html } = await write([]);
            const { page, errors } = await openpage(browser, html, phone);
            const first = await shown(page, blank, 1);
            assert.match(await page.$eval('#why', (e) => e.textContent), /finger[^]*pinch/);
            const box = await (await page.$('#view')).boundingBox();
            const x = box.x + box.width / 2;
            const y = box.y + box.height / 2;
            let before = await frames(page);
            const finger = await page.touchscreen.touchStart(x, y);
            await finger.move(x + 20, y - 12);
            await finger.move(x + 40, y - 24);
            await finger.end();
            await shown(page, blank, before + 1);
            // Half a degree a CSS pixel, as a mouse drags it.
            const angles = [wrap(start[0] - 12), start[1], wrap(start[2] + 20)];
            assert.ok((await caption(page)).includes(`angles ${angles.join(' ')}`), await caption(page));

            before = await frames(page);
            const a = await page.touchscreen.touchStart(x - 30, y);
            const b = await page.touchscreen.touchStart(x + 30, y);
            await b.move(x + 50, y);
            await b.move(x + 75, y);
            await a.end();
            await b.end();
            const zoomed = await shown(page, blank, before + 1);
            // One step of 1.25 for 45 pixels spread: the turned sphere is as wide as the first.
            const ratio = litwidth(zoomed) / litwidth(first);
            assert.ok(ratio > 1.15 && ratio < 1.35, `the picture grew ${ratio} times`);
            assert.deepEqual(errors, []);
            await page.close();
        });
    });
}

// Without WebGL the page shows the first picture itself and says why.
if (kind === 'sphere') {
    test('without WebGL the page shows the PNG and says why', async () => {
        const plain = await launch(['--disable-webgl', '--disable-3d-apis']);
        try {
            const decoder = await plain.newPage();
            const { html, png } = await write(['--size', '300x200']);
            const { page, outside, errors } = await openpage(plain, html);
            assert.equal(await page.evaluate(() => document.body.dataset.state), 'fallback');
            const img = await page.$('#first:not([hidden])');
            assert.ok(img, 'the first picture shows');
            const got = await litpixels(decoder, Buffer.from(await img.screenshot({ encoding: 'base64' }), 'base64'));
            assert.equal(unmatched(got, png, 0).missing + unmatched(png, got, 0).missing, 0);
            assert.match(await page.$eval('#why', (e) => e.textContent), /WebGL/);
            assert.deepEqual(outside, []);
            assert.deepEqual(errors, []);
        } finally {
            await plain.close();
        }
    });
}
