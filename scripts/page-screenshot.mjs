// A picture of one of vestil's web pages as a browser first shows it, or after the keys
// given (each a key's name, Shift+ before it to hold Shift), for the README: headless
// Chromium through the browser tests' own tools.
//   node scripts/page-screenshot.mjs PAGE.html PICTURE.png [KEY...]
import { pathToFileURL } from 'node:url';

import { launch } from '../tests/browser/support.mjs';

const [page, picture, ...keys] = process.argv.slice(2);
const browser = await launch();
try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1 });
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => Number(document.body.dataset.frames) >= 1);
    for (const key of keys) {
        const shift = key.startsWith('Shift+');
        if (shift) await tab.keyboard.down('Shift');
        await tab.keyboard.press(shift ? key.slice(6) : key);
        if (shift) await tab.keyboard.up('Shift');
    }
    await tab.waitForFunction(() => !document.body.dataset.owed);
    // The caption, the picture, the line under it and a workbench's buttons, with the
    // page's margin around.
    const box = await tab.evaluate(() => {
        const extent = (id) => {
            const range = document.createRange();
            range.selectNodeContents(document.getElementById(id));
            return range.getBoundingClientRect();
        };
        const last = document.getElementById('files') ? 'files' : 'why';
        const right = Math.max(extent('caption').right, extent('why').right, extent(last).right,
            document.getElementById('stage').getBoundingClientRect().right);
        return { width: Math.ceil(right + 16), height: Math.ceil(extent(last).bottom + 16) };
    });
    await tab.screenshot({ path: picture, clip: { x: 0, y: 0, ...box } });
} finally {
    await browser.close();
}
