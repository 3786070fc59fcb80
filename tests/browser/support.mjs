// The browser side of the page tests: Debian's chromium driven headless, the kit's
// programs run in a scratch folder, and pictures compared pixel by pixel. Pictures are
// decoded by the browser itself, so no check rests on a decoder of our own.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

// ctest counts this status as a skip: the tests need a browser to run at all.
export const skipstatus = 77;

export const chromiumpath = process.env.KIT_CHROMIUM || '/usr/bin/chromium';

// puppeteer-core, or a clear word on how to get it. It never fetches a browser itself.
export async function puppeteer() {
    if (!existsSync(chromiumpath)) {
        console.log(`SKIP: no chromium at ${chromiumpath} (scripts/install-deps.sh installs it)`);
        process.exit(skipstatus);
    }
    try {
        return (await import('puppeteer-core')).default;
    } catch (e) {
        console.error(
            `puppeteer-core cannot be loaded (${e.message}); ` +
                'scripts/install-deps.sh installs it into tests/browser/node_modules',
        );
        process.exit(1);
    }
}

// Software WebGL, so the tests run on machines without a graphics card.
export async function launch(extra = []) {
    const p = await puppeteer();
    return p.launch({
        executablePath: chromiumpath,
        headless: true,
        args: [
            '--no-sandbox',
            '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader',
            '--disable-gpu-rasterization',
            '--force-device-scale-factor=1',
            ...extra,
        ],
    });
}

// A scratch folder with the kit's programs at hand.
export class folder {
    constructor(bin) {
        this.bin = resolve(bin);
        this.path = mkdtempSync(join(tmpdir(), 'kit-page-'));
    }
    // Runs a program of the kit here; its status must be 0.
    run(program, args, input) {
        return execFileSync(join(this.bin, program), args, {
            cwd: this.path,
            input: input ?? '',
            stdio: ['pipe', 'pipe', 'pipe'],
        }).toString();
    }
    file(name) {
        return join(this.path, name);
    }
    read(name) {
        return readFileSync(this.file(name));
    }
    remove() {
        rmSync(this.path, { recursive: true, force: true });
    }
}

// A picture's lit pixels, colour and all: the ground is its most common colour, and a
// pixel is lit when it stands off the ground by a quarter of the way from black to
// white. Each lit pixel keeps its direction from the ground in colour space, which a
// line's anti-aliasing leaves alone (a partly covered pixel lies between the ground and
// the line's colour), so two pictures can be compared colour by colour. PNGs are decoded
// in a blank page of the browser.
export async function litpixels(blank, png) {
    const { width, height, rgb } = await decodepng(blank, png);
    return lit(width, height, rgb);
}

// A PNG's size and its pixels as RGB bytes, decoded in a blank page of the browser.
export async function decodepng(blank, png) {
    const { width, height, rgb } = await blank.evaluate(async (b64) => {
        const img = new Image();
        img.src = `data:image/png;base64,${b64}`;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        const d = ctx.getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
        return { width: c.width, height: c.height, rgb: btoa(s) };
    }, png.toString('base64'));
    return { width, height, rgb: Buffer.from(rgb, 'base64') };
}

// The lit pixels of width x height RGB bytes (see litpixels).
export function lit(width, height, rgb) {
    const counts = new Map();
    for (let i = 0; i < rgb.length; i += 3) {
        const k = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
        counts.set(k, (counts.get(k) || 0) + 1);
    }
    let ground = 0;
    let most = -1;
    for (const [k, n] of counts) {
        if (n > most) [ground, most] = [k, n];
    }
    const g = [ground >> 16, (ground >> 8) & 255, ground & 255];
    const dir = new Float32Array(3 * width * height);
    const on = new Uint8Array(width * height);
    for (let i = 0; i < width * height; ++i) {
        const d = [0, 1, 2].map((k) => rgb[3 * i + k] - g[k]);
        const len = Math.hypot(...d);
        if (len < 0.25 * 441) continue;
        on[i] = 1;
        for (let k = 0; k < 3; ++k) dir[3 * i + k] = d[k] / len;
    }
    return { width, height, ground: g, on, dir, rgb };
}

// Whether pixel i of a and pixel j of b show the same colour over their grounds.
function samecolour(a, i, b, j) {
    let dot = 0;
    for (let k = 0; k < 3; ++k) dot += a.dir[3 * i + k] * b.dir[3 * j + k];
    return dot > 0.97;
}

// Pixels lit in a that have no pixel of b lit in the same colour within reach (in either
// axis), where the first few are, and how many a lights in all. The grounds must agree too.
export function unmatched(a, b, reach) {
    if (a.width !== b.width || a.height !== b.height) {
        return { lit: 0, missing: Infinity, size: `${a.width}x${a.height} ${b.width}x${b.height}` };
    }
    if (a.ground.some((v, k) => Math.abs(v - b.ground[k]) > 2)) {
        return { lit: 0, missing: Infinity, ground: `${a.ground} ${b.ground}` };
    }
    let lit = 0;
    let missing = 0;
    const where = []; // the first few, for the message
    const w = a.width;
    const h = a.height;
    for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
            const i = y * w + x;
            if (!a.on[i]) continue;
            ++lit;
            let found = false;
            for (let dy = -reach; dy <= reach && !found; ++dy) {
                for (let dx = -reach; dx <= reach && !found; ++dx) {
                    const u = x + dx;
                    const v = y + dy;
                    const j = v * w + u;
                    found = u >= 0 && v >= 0 && u < w && v < h && b.on[j] && samecolour(a, i, b, j);
                }
            }
            if (!found && ++missing <= 5) where.push(`${x},${y}`);
        }
    }
    return { lit, missing, where: where.join(' ') };
}

// The file's page opened with every request outside it refused and recorded, and every
// script error and console error kept.
// The viewport is a desktop's unless one is given.
export async function openpage(browser, path, viewport) {
    const page = await browser.newPage();
    await page.setViewport(viewport ?? { width: 1200, height: 900, deviceScaleFactor: 1 });
    const url = pathToFileURL(path).href;
    const outside = [];
    const errors = [];
    await page.setRequestInterception(true);
    page.on('request', (r) => {
        if (r.url() === url || r.url().startsWith('data:')) {
            r.continue();
        } else {
            outside.push(r.url());
            r.abort();
        }
    });
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    page.on('console', (m) => {
        if (m.type() === 'error') errors.push(`console: ${m.text()}`);
    });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.state, { timeout: 60000 });
    return { page, outside, errors };
}

// What the page shows once it has drawn at least frame pictures since it opened and
// every change made so far.
export async function shown(page, blank, frame) {
    await page.waitForFunction(
        (n) => Number(document.body.dataset.frames) >= n && !document.body.dataset.owed,
        {},
        frame,
    );
    const visible = (await page.$('#view:not([hidden])')) ?? (await page.$('#first'));
    const png = Buffer.from(await visible.screenshot({ encoding: 'base64' }), 'base64');
    return litpixels(blank, png);
}

export async function frames(page) {
    return page.evaluate(() => Number(document.body.dataset.frames || 0));
}
