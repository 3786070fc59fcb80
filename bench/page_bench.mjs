// vestil's web page of the largest merisk surface (a 13 x 13 net sampled 18 x 18 times
// per patch: 32761 vertices, 129600 faces) opened in headless Chromium with software
// WebGL: the page's size, the time from loading to its first picture (the embedded PNG
// counts), the time until it turns (its first picture of its own), and the time of a
// picture as the view turns, in each line mode; beside them f3d opening the same
// surface as a whole process, when f3d is installed (make bench installs it).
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
                }
                await page.keyboard.press('l');
            }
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
        console.log(`  a turned picture, ${mode.padEnd(7)}  median ${ms(median(times))} of ${turns}`);
    }
} finally {
    await browser?.close();
    dir.remove();
}
