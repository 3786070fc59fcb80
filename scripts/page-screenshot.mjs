// A picture of one of vestil's web pages as a browser first shows it, for the README:
// headless Chromium through the browser tests' own tools.
//   node scripts/page-screenshot.mjs PAGE.html PICTURE.png
import { pathToFileURL } from 'node:url';

import { launch } from '../tests/browser/support.mjs';

const [page, picture] = process.argv.slice(2);
const browser = await launch();
try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1 });
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => Number(document.body.dataset.frames) >= 1);
    // The caption, the picture and the line under it, with the page's margin around.
    const box = await tab.evaluate(() => {
        const extent = (id) => {
            const range = document.createRange();
            range.selectNodeContents(document.getElementById(id));
            return range.getBoundingClientRect();
        };
        const right = Math.max(extent('caption').right, extent('why').right,
            document.getElementById('stage').getBoundingClientRect().right);
        return { width: Math.ceil(right + 16), height: Math.ceil(extent('why').bottom + 16) };
    });
    await tab.screenshot({ path: picture, clip: { x: 0, y: 0, ...box } });
} finally {
    await browser.close();
}
