// What the page costs the machine while the game waits on its home screen,
// still and with the pointer moving, beside a floor measured in the same
// run: a static page showing a canvas of the same size, which the browser
// must composite and hit-test too but which draws nothing.
//
// Each figure is the CPU time of all of Chromium's processes (the page's
// renderer, the browser, the GPU and audio services) over wall time, in
// percent of a core, over `seconds`; the rounds alternate game and floor so
// both see the same load, and the best (lowest) round of each is printed
// with the median.
//
//   node tests/hosts/web/measure-idle.mjs [build-web] [seconds] [rounds]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium, loadPlaywright, chromiumArgs, startServer, homeShown, until, clickAt } from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = process.argv[2] || path.join(here, '../../../build-web');
const seconds = Number(process.argv[3] || 8);
const rounds = Number(process.argv[4] || 3);
const movesPerSecond = 50;

const playwright = await loadPlaywright();
const { stop, port } = await startServer(root);
const browser = await playwright.chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs });

const floorPage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<div style="height:100vh;display:flex;align-items:center;justify-content:center">
<canvas id="canvas" width="960" height="600" style="cursor:none"></canvas></div>
<script>const c = document.getElementById('canvas').getContext('2d');
for (let i = 0; i < 16; i++) { c.fillStyle = 'hsl(' + i * 22 + ',60%,40%)'; c.fillRect(i * 60, 0, 60, 600); }</script>
</body></html>`;

async function open(kind) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  if (kind === 'game') {
    await page.goto(`http://127.0.0.1:${port}/`);
    await until('the home screen', () => homeShown(page), 30000);
    await clickAt(page, 600, 20);  // a click on the backdrop: the sound starts, as with a player
  } else {
    await page.setContent(floorPage);
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + 600 * box.width / 640, box.y + 20);
  }
  await page.waitForTimeout(2000);
  return page;
}

const cdp = await browser.newBrowserCDPSession();
const cpuTime = async () => {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
};

// The pointer goes to and fro over the canvas's middle, one move every
// 1/movesPerSecond s, for the whole window.
async function measure(page, moving) {
  const box = await page.locator('#canvas').boundingBox();
  const cpu0 = await cpuTime(), t0 = Date.now();
  if (moving) {
    let i = 0;
    while (Date.now() - t0 < seconds * 1000) {
      const phase = (i++ % 100) / 100;
      const x = box.x + box.width * (0.3 + 0.4 * Math.abs(2 * phase - 1)), y = box.y + box.height * 0.5;
      await page.mouse.move(x, y);
      const next = t0 + i * 1000 / movesPerSecond;
      await new Promise((r) => setTimeout(r, Math.max(0, next - Date.now())));
    }
  } else {
    await page.waitForTimeout(seconds * 1000);
  }
  const wall = (Date.now() - t0) / 1000;
  return 100 * ((await cpuTime()) - cpu0) / wall;
}

// First visit (nothing stored) and the next (the service worker's copy),
// from navigation to the home screen drawn, in fresh contexts.
async function loadTimes() {
  const first = [], next = [];
  for (let r = 0; r < 3; r++) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    let t0 = Date.now();
    await page.goto(`http://127.0.0.1:${port}/`);
    await until('the home screen', () => homeShown(page), 30000);
    first.push(Date.now() - t0);
    await until('the worker', () => page.evaluate(() => !!navigator.serviceWorker.controller));
    t0 = Date.now();
    await page.reload();
    await until('the home screen', () => homeShown(page), 30000);
    next.push(Date.now() - t0);
    await context.close();
  }
  return { first, next };
}

const results = { game: { still: [], moving: [] }, floor: { still: [], moving: [] } };
let loads;
try {
  loads = await loadTimes();
  const pages = { game: await open('game'), floor: await open('floor') };
  for (let r = 0; r < rounds; r++) {
    for (const state of ['still', 'moving']) {
      for (const kind of ['game', 'floor']) results[kind][state].push(await measure(pages[kind], state === 'moving'));
    }
  }
} finally {
  await browser.close();
  await stop();
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const best = (xs) => Math.min(...xs);
console.log(`First load on 127.0.0.1 to the home screen: ${best(loads.first)} / ${median(loads.first)} ms; ` +
  `the next, from the stored copy: ${best(loads.next)} / ${median(loads.next)} ms (best / median)`);
console.log(`Chromium, all processes, % of a core; ${rounds} rounds of ${seconds} s (best / median):`);
for (const state of ['still', 'moving']) {
  const g = results.game[state], f = results.floor[state];
  console.log(`  home ${state === 'still' ? 'still        ' : `pointer moving (${movesPerSecond}/s)`}` +
    `  game ${best(g).toFixed(1)} / ${median(g).toFixed(1)}   floor ${best(f).toFixed(1)} / ${median(f).toFixed(1)}` +
    `   ratio ${(median(g) / Math.max(median(f), 0.01)).toFixed(2)}`);
}
