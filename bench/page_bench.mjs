// vestil's web page of the largest merisk surface (a 13 x 13 net sampled 18 x 18 times
// per patch: 32761 vertices, 129600 faces) opened in headless Chromium with software
// WebGL: the page's size, the time from loading to its first picture (the embedded PNG
// counts), the time until it turns (its first picture of its own), and the time of a
// picture as the view turns, in each line mode; a step of a point in the workbench page
// of the same net (the point moved, the surface made again and drawn), which bench_edit
// times in the window; beside them f3d opening the same surface as a whole process, when
// f3d is installed (make bench installs it).
// A turned picture and a step are each timed twice: by the page itself, its whole work
// from handling the event to the frame put on the canvas (data-stepms), which is what
// bench_edit counts in the window; and from here, the key sent to the frame seen, which
// adds puppeteer's round trips and the browser's waits for an animation frame.
//   node bench/page_bench.mjs BIN_DIR
import { execFileSync } from 'node:child_process';
import { statSync, writeFileSync } from 'node:fs';

import { folder, frames, launch } from '../tests/browser/support.mjs';

// A smoke run (KIT_BENCH_SMOKE set) only checks that the page opens and turns.
const smoke = Boolean(process.env.KIT_BENCH_SMOKE);
const rounds = smoke ? 1 : 7;
const turns = smoke ? 1 : 20;

function median(values) {
    const v = [...values].sort((a, b) => a - b);
    return v[Math.floor(v.length / 2)];
}

const dir = new folder(process.argv[2] || 'build-bench/bin');
let browser;
try {
    // The net the C++ benchmarks give merisk, and merisk's largest surface from it.
    let net = '';
    for (let row = 1; row <= 13; ++row) {
        for (let col = 1; col <= 13; ++col) {
            const z = Math.sin(col * 0.7) * Math.cos(row * 0.5);
            net += `${(row - 1) * 13 + col} ${col} ${row} ${z.toPrecision(6)}\n`;
        }
    }
    writeFileSync(dir.file('net.dat'), net);
    dir.run('merisk', [], '13 13\nnet.dat\nsurf.dat\n18 18\n');
    let start = performance.now();
    dir.run('vestil', ['--output', 'surf.html', 'surf.dat']);
    const writing = performance.now() - start;
    const size = statSync(dir.file('surf.html')).size;

    browser = await launch();
    const opening = [];
    const firstpicture = [];
    const firstframe = [];
    const turning = { visible: [], all: [], front: [] };
    const turnwork = { visible: [], all: [], front: [] };
    const stepms = (page) => page.evaluate(() => Number(document.body.dataset.stepms));
    for (let r = 0; r < rounds; ++r) {
        const page = await browser.newPage();
        start = performance.now();
        await page.goto(`file://${dir.file('surf.html')}`);
        await page.waitForFunction(() => Number(document.body.dataset.frames) >= 1, {
            timeout: 120000,
        });
        opening.push(performance.now() - start);
        firstframe.push(await page.evaluate(() => Number(document.body.dataset.drawn)));
        // The frame that paints the embedded PNG, as the page marks it.
        firstpicture.push(await page.evaluate(() => Number(document.body.dataset.pictured)));
        if (r === 0) {
            // Turning: a picture per arrow key, each waited for, in each line mode.
            for (const mode of ['visible', 'all', 'front']) {
                for (let t = 0; t < turns; ++t) {
                    const before = await frames(page);
                    const t0 = performance.now();
                    await page.keyboard.press('ArrowRight');
                    await page.waitForFunction((n) => Number(document.body.dataset.frames) > n, {}, before);
                    turning[mode].push(performance.now() - t0);
                    turnwork[mode].push(await stepms(page));
                }
                await page.keyboard.press('l');
            }
        }
        await page.close();
    }
    // A step of a point in the workbench of the same net: Shift+Up moves the selected
    // point a pixel up, the module makes the surface again and the page draws it, as the
    // window does at each move of the mouse (bench_edit).
    dir.run('vestil', ['--edit', '--net', '13x13', '--steps', '18x18', '--output', 'edit.html', 'net.dat']);
    const stepping = [];
    const stepwork = [];
    {
        const page = await browser.newPage();
        await page.goto(`file://${dir.file('edit.html')}`);
        await page.waitForFunction(() => Number(document.body.dataset.frames) >= 1, { timeout: 120000 });
        let before = await frames(page);
        await page.keyboard.press('Tab');
        await page.waitForFunction((n) => Number(document.body.dataset.frames) > n, {}, before);
        for (let t = 0; t < turns; ++t) {
            before = await frames(page);
            const t0 = performance.now();
            await page.keyboard.down('Shift');
            await page.keyboard.press('ArrowUp');
            await page.keyboard.up('Shift');
            await page.waitForFunction((n) => Number(document.body.dataset.frames) > n, {}, before);
            stepping.push(performance.now() - t0);
            stepwork.push(await stepms(page));
        }
        await page.close();
    }
    // f3d drawing the same surface, exported as OBJ, as a whole process.
    let f3d = null;
    try {
        dir.run('vestil', ['--export', 'surf.obj', 'surf.dat']);
        const times = [];
        for (let r = 0; r < (smoke ? 1 : 5); ++r) {
            const t0 = performance.now();
            execFileSync('f3d', ['--edges', '--fxaa', '--resolution=640,480', '--output=f3d.png', 'surf.obj'],
                { cwd: dir.path, stdio: 'ignore' });
            times.push(performance.now() - t0);
        }
        f3d = median(times);
    } catch {
        f3d = null; // no f3d, or no display for it
    }
    const ms = (v) => `${v.toFixed(0)} ms`;
    console.log('vestil page of the largest merisk surface (32761 vertices, 129600 faces)');
    console.log(`  page size             ${(size / 1e6).toFixed(2)} MB`);
    console.log(`  writing it            ${ms(writing)}`);
    console.log(`  opening, asked for to its own first picture: median ${ms(median(opening))} of ${rounds}` +
        ` (range ${ms(Math.min(...opening))} to ${ms(Math.max(...opening))})`);
    console.log(`  first picture (the embedded PNG), from loading: median ${ms(median(firstpicture))}`);
    console.log(`  turning (its own first picture), from loading: median ${ms(median(firstframe))}`);
    console.log(`  f3d opening the same surface (OBJ), a whole process: ` +
        (f3d === null ? 'f3d not installed or no display' : `median ${ms(f3d)} of 5`));
    for (const [mode, times] of Object.entries(turning)) {
        console.log(`  a turned picture, ${mode.padEnd(7)}  the page's work median ${median(turnwork[mode]).toFixed(1)} ms;` +
            ` key to frame seen ${ms(median(times))} of ${turns}`);
    }
    // The window's figure for the same step comes from bench_edit, which run.sh ran before
    // and hands on; the ratio is the page's time over it.
    const window = Number(process.env.KIT_BENCH_EDIT_MS);
    const pagestep = median(stepwork);
    console.log(`  a step of a point in the workbench, 13 x 13 net at 18 x 18: the page's work median ${pagestep.toFixed(1)} ms of ${turns}` +
        (window > 0 ? `; the window ${window.toFixed(1)} ms (bench_edit), ratio ${(pagestep / window).toFixed(2)}` : ''));
    console.log(`  the same step, key sent to frame seen: median ${median(stepping).toFixed(1)} ms of ${turns}`);
    // The page's rows of make bench's table of goals (bench/ratios.py).
    if (process.env.KIT_PAGE_JSON) {
        writeFileSync(process.env.KIT_PAGE_JSON, JSON.stringify({
            firstownpicture_s: median(firstframe) / 1000,
            turnframe_ms: median(turnwork.visible),
            dragstep_over_window: window > 0 ? pagestep / window : null,
        }));
    }
} finally {
    await browser?.close();
    dir.remove();
}
