// The workbench page of vestil --edit in headless Chromium: keys, mouse and touch move
// the control points, and the downloads are byte for byte what merisk or kavlen make
// from the downloaded points.
//   KIT_BIN_DIR=... KIT_EXAMPLES_DIR=... node workbench_test.mjs
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { decodepng, folder, launch, openpage } from './support.mjs';

const bin = process.env.KIT_BIN_DIR;
const examples = process.env.KIT_EXAMPLES_DIR;
if (!bin || !examples) {
    console.error('usage: KIT_BIN_DIR=... KIT_EXAMPLES_DIR=... node workbench_test.mjs');
    process.exit(2);
}

// A workbench of each kind: its points, the options, and the generator's run on the
// downloaded points with the page's steps.
const kinds = [
    {
        kind: 'surface',
        points: 'net5x4.dat',
        options: ['--net', '5x4', '--steps', '3x2', '--surface', 'hill.dat'],
        shape: 'hill.dat',
        generate: (dir, points) => dir.run('merisk', [], `5 4\n${points}\nmade.dat\n3 2\n`),
    },
    {
        kind: 'curve',
        points: 'points-helix.dat',
        options: ['--polygon', '--steps', '5'],
        shape: 'curve.dat',
        generate: (dir, points) => dir.run('kavlen', [], `${points}\nmade.dat\n5\n`),
    },
];

let dir;
let browser;
let count = 0;

before(async () => {
    dir = new folder(bin);
    for (const k of kinds) copyFileSync(join(examples, k.points), dir.file(k.points));
    browser = await launch();
});

after(async () => {
    await browser?.close();
    dir?.remove();
});

// The workbench page of a kind, open, its downloads going to a folder of their own.
async function workbench(k, viewport) {
    const name = `w${++count}`;
    dir.run('vestil', ['--edit', ...k.options, '--output', `${name}.html`, k.points]);
    const { page, errors } = await openpage(browser, dir.file(`${name}.html`), viewport);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'webgl');
    const downloads = dir.file(`${name}-downloads`);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    return { page, errors, downloads };
}

async function settled(page, after) {
    await page.waitForFunction(
        (n) => Number(document.body.dataset.frames) > n && !document.body.dataset.owed,
        {},
        after,
    );
}

async function frames(page) {
    return page.evaluate(() => Number(document.body.dataset.frames || 0));
}

async function caption(page) {
    return page.$eval('#caption', (e) => e.textContent);
}

// Waits for the named files to be downloaded whole; their bytes.
async function downloaded(folder, names) {
    for (let tries = 0; tries < 200; ++tries) {
        const there = existsSync(folder) ? readdirSync(folder) : [];
        if (names.every((n) => there.includes(n)) && !there.some((n) => n.endsWith('.crdownload')))
            return names.map((n) => readFileSync(join(folder, n)));
        await new Promise((r) => setTimeout(r, 50));
    }
    assert.fail(`${names.join(', ')} never downloaded`);
}

// The canvas's size and its pixels, RGB.
async function pixels(page) {
    const view = await page.$('#view');
    const png = Buffer.from(await view.screenshot({ encoding: 'base64' }), 'base64');
    const blank = await browser.newPage();
    const { width, height, rgb } = await decodepng(blank, png);
    await blank.close();
    return [width, height, rgb];
}

// Where on the screen the selected point is: the middle of the ring Tab draws around
// it, found as the pixels that changed.
async function selectedpoint(page) {
    const [w, h, before] = await pixels(page);
    const n = await frames(page);
    await page.keyboard.press('Tab');
    await settled(page, n);
    const [, , now] = await pixels(page);
    let sx = 0;
    let sy = 0;
    let changed = 0;
    for (let i = 0; i < w * h; ++i) {
        const d = [0, 1, 2].some((k) => Math.abs(now[3 * i + k] - before[3 * i + k]) > 40);
        if (!d) continue;
        sx += i % w;
        sy += Math.floor(i / w);
        ++changed;
    }
    assert.ok(changed > 8, `Tab drew no ring (${changed} pixels changed)`);
    const box = await (await page.$('#view')).boundingBox();
    return {
        x: box.x + ((sx / changed + 0.5) * box.width) / w,
        y: box.y + ((sy / changed + 0.5) * box.height) / h,
    };
}

function lines(bytes) {
    return bytes.toString().split('\n');
}

for (const k of kinds) {
    describe(`the workbench of a ${k.kind}`, () => {
        test('Tab, Shift+Right x10 and s download what the generator makes of the points', async () => {
            const { page, errors, downloads } = await workbench(k);
            const n = await frames(page);
            await page.keyboard.press('Tab');
            await page.keyboard.down('Shift');
            for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowRight');
            await page.keyboard.up('Shift');
            await settled(page, n);
            assert.match(await caption(page), /point 1 .*unsaved/);
            await page.keyboard.press('s');
            const [points, shape] = await downloaded(downloads, [k.points, k.shape]);
            // Only the first point of the file moved.
            const was = lines(readFileSync(dir.file(k.points)));
            const now = lines(points);
            assert.equal(now.length, was.length);
            assert.notEqual(now[0], was[0]);
            assert.deepEqual(now.slice(1), was.slice(1));
            writeFileSync(dir.file(`moved-${k.points}`), points);
            k.generate(dir, `moved-${k.points}`);
            assert.ok(shape.equals(dir.read('made.dat')), `${k.shape} differs from the generator's`);
            await page.waitForFunction(() => !document.body.dataset.owed);
            assert.doesNotMatch(await caption(page), /unsaved/);
            assert.match(await caption(page), new RegExp(`downloaded ${k.points} and ${k.shape}`));
            assert.deepEqual(errors, []);
            await page.close();
        });

        test('a drag moves a point and the surface or curve follows; u undoes it', async () => {
            const { page, errors } = await workbench(k);
            const at = await selectedpoint(page);
            const start = await caption(page);
            const [, , before] = await pixels(page);
            const n = await frames(page);
            await page.mouse.move(at.x, at.y);
            await page.mouse.down();
            await page.mouse.move(at.x + 15, at.y + 10, { steps: 4 });
            await page.mouse.move(at.x + 30, at.y + 20, { steps: 4 });
            await page.mouse.up();
            await settled(page, n);
            const moved = await caption(page);
            assert.match(moved, /point 1 .*unsaved/);
            assert.notEqual(moved.split('steps')[0], start.split('steps')[0], 'the point did not move');
            const [, , after] = await pixels(page);
            const changed = before.filter((v, i) => Math.abs(v - after[i]) > 40).length;
            assert.ok(changed > 200, `the picture barely changed: ${changed}`);
            const m = await frames(page);
            await page.mouse.move(5, 5); // away from every point, so the caption names the selected one
            await page.keyboard.press('u');
            await settled(page, m);
            assert.equal((await caption(page)).split('steps')[0], start.split('steps')[0]);
            assert.deepEqual(errors, []);
            await page.close();
        });
    });
}

test("Enter opens the form of the point's coordinates, and what it applies is saved exactly", async () => {
    const { page, errors, downloads } = await workbench(kinds[0]);
    const n = await frames(page);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await settled(page, n);
    assert.equal(await page.$eval('#typed', (e) => e.hidden), false);
    const [x, y, z] = (await page.$eval('#typed input', (e) => e.value)).split(' ').map(Number);
    await page.$eval('#typed input', (e) => (e.value = ''));
    await page.keyboard.type(`${x} ${y} ${z + 1.5}`);
    const m = await frames(page);
    await page.keyboard.press('Enter');
    await settled(page, m);
    assert.equal(await page.$eval('#typed', (e) => e.hidden), true);
    assert.match(await caption(page), /point 1 .*unsaved/);
    await page.keyboard.press('s');
    const [points] = await downloaded(downloads, [kinds[0].points]);
    const was = lines(readFileSync(dir.file(kinds[0].points)));
    const now = lines(points);
    assert.deepEqual(now[0].split(' ').map(Number), [1, x, y, z + 1.5]);
    assert.deepEqual(now.slice(1), was.slice(1));
    assert.deepEqual(errors, []);
    await page.close();
});

test('a step shows a quick frame first, and at rest the full picture takes its place', async () => {
    const { page, errors } = await workbench(kinds[0]);
    let n = await frames(page);
    await page.keyboard.press('Tab');
    await settled(page, n);
    await page.evaluate(() => delete document.body.dataset.stepms);
    n = await frames(page);
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.up('Shift');
    await settled(page, n);
    // The step's quick frame was drawn and timed, then the full one.
    assert.ok(Number(await page.evaluate(() => document.body.dataset.stepms)) > 0);
    assert.ok((await frames(page)) >= n + 2, 'a quick frame and the full picture');
    // The full picture's lines are smoothed: many shades, where a quick frame has its
    // few inks alone.
    const [, , rgb] = await pixels(page);
    const shades = new Set();
    for (let i = 0; i < rgb.length; i += 3) shades.add((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
    assert.ok(shades.size > 20, `${shades.size} shades at rest`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('on a phone a tap picks a point, its buttons lock an axis, and nothing scrolls sideways', async () => {
    const phone = { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
    const { page, errors } = await workbench(kinds[0], phone);
    const first = await selectedpoint(page);
    // Tab on to the second point, then tap the first.
    const n = await frames(page);
    await page.keyboard.press('Tab');
    await settled(page, n);
    assert.match(await caption(page), /point 2 /);
    const m = await frames(page);
    await page.touchscreen.tap(first.x, first.y);
    await settled(page, m);
    assert.match(await caption(page), /point 1 /);
    // The axis buttons lock its moves as x, y and z do, and free them again.
    for (const [axis, locked] of [['z', /locked to z/], ['z', null], ['y', /locked to y/]]) {
        const k = await frames(page);
        await page.tap(`#files button[data-axis="${axis}"]`);
        await settled(page, k);
        if (locked) assert.match(await caption(page), locked, axis);
        else assert.doesNotMatch(await caption(page), /locked/, axis);
    }
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(wide <= 375, `the page is ${wide} px wide`);
    assert.deepEqual(errors, []);
    await page.close();
});
