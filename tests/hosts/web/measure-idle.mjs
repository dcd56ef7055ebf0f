// What the page costs the machine while the game waits on its home screen,
// still and with the pointer moving, beside a floor measured in the same
// run: a static page showing a canvas of the same size, which the browser
// must composite and hit-test too but which draws nothing. And what the
// first visit transfers, against the page's own size.
//
// Each page runs in a Chromium of its own, and each figure is the CPU time
// of all of that browser's processes (the page's renderer, the browser, the
// GPU and audio services) over wall time, in percent of a core, over
// `seconds`; processes that ended meanwhile are counted with what they had
// used when last seen. The rounds alternate game and floor so both see the
// same load, and the best (lowest) round of each is printed with the median.
//
//   node tests/hosts/web/measure-idle.mjs [build-web] [seconds] [rounds]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium, loadPlaywright, chromiumArgs, startServer, homeShown, until, clickAt } from './helpers.mjs';
import { startServer as serveFolder } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = process.argv[2] || path.join(here, '../../../build-web');
const seconds = Number(process.argv[3] || 8);
const rounds = Number(process.argv[4] || 3);
const movesPerSecond = 50;

const playwright = await loadPlaywright();
const { stop, port } = await startServer(root);
// The first visits are served from here, where every byte sent is counted.
const counted = await serveFolder(root);
let written = 0;
const live = new Set();
counted.on('connection', (socket) => {
  live.add(socket);
  socket.on('close', () => { written += socket.bytesWritten; live.delete(socket); });
});
const bytesServed = () => written + [...live].reduce((n, socket) => n + socket.bytesWritten, 0);
const launch = () => playwright.chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs });

const floorPage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<div style="height:100vh;display:flex;align-items:center;justify-content:center">
<canvas id="canvas" width="960" height="600" style="cursor:none"></canvas></div>
<script>const c = document.getElementById('canvas').getContext('2d');
for (let i = 0; i < 16; i++) { c.fillStyle = 'hsl(' + i * 22 + ',60%,40%)'; c.fillRect(i * 60, 0, 60, 600); }</script>
</body></html>`;

// One browser with one page, and the CPU time of all its processes so far.
async function open(kind) {
  const browser = await launch();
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
  const cdp = await browser.newBrowserCDPSession();
  const seen = new Map();  // process id: its CPU time when last seen
  const cpuTime = async () => {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    for (const p of processInfo) seen.set(p.id, Math.max(seen.get(p.id) || 0, p.cpuTime));
    let sum = 0;
    for (const t of seen.values()) sum += t;
    return sum;
  };
  return { browser, page, cpuTime };
}

// The pointer goes to and fro over the canvas's middle, one move every
// 1/movesPerSecond s, for the whole window.
async function measure({ page, cpuTime }, moving) {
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
// from navigation to the home screen drawn, each in a fresh browser; and
// what the server sent for the first visit (the page's requests and the
// worker's, headers included) against the page's size (the files the page
// asked for, as built).
async function loadTimes() {
  const first = [], next = [], bytes = [];
  for (let r = 0; r < 3; r++) {
    const browser = await launch();
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const asked = new Set();
    context.on('request', (request) => {
      if (!request.serviceWorker()) asked.add(new URL(request.url()).pathname);
    });
    const page = await context.newPage();
    const served0 = bytesServed();
    let t0 = Date.now();
    await page.goto(`http://127.0.0.1:${counted.address().port}/`);
    await until('the home screen', () => homeShown(page), 30000);
    first.push(Date.now() - t0);
    await until('the worker', () => page.evaluate(() => !!navigator.serviceWorker.controller));
    await page.waitForTimeout(1000);
    const received = bytesServed() - served0;
    let size = 0;
    for (const p of asked) {
      const file = path.join(root, p === '/' ? 'index.html' : p.slice(1));
      if (fs.existsSync(file)) size += fs.statSync(file).size;
    }
    bytes.push({ received, size });
    t0 = Date.now();
    await page.reload();
    await until('the home screen', () => homeShown(page), 30000);
    next.push(Date.now() - t0);
    await browser.close();
  }
  return { first, next, bytes };
}

const results = { game: { still: [], moving: [] }, floor: { still: [], moving: [] } };
let loads;
const open_ = [];
try {
  loads = await loadTimes();
  const pages = { game: await open('game'), floor: await open('floor') };
  open_.push(pages.game.browser, pages.floor.browser);
  for (let r = 0; r < rounds; r++) {
    for (const state of ['still', 'moving']) {
      for (const kind of ['game', 'floor']) results[kind][state].push(await measure(pages[kind], state === 'moving'));
    }
  }
} finally {
  for (const b of open_) await b.close();
  await stop();
  counted.closeAllConnections?.();
  counted.close();
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const best = (xs) => Math.min(...xs);
const transfer = [...loads.bytes].sort((a, b) => a.received / a.size - b.received / b.size)[1];
console.log(`First load on 127.0.0.1 to the home screen: ${best(loads.first)} / ${median(loads.first)} ms; ` +
  `the next, from the stored copy: ${best(loads.next)} / ${median(loads.next)} ms (best / median)`);
console.log(`First visit: the server sent ${transfer.received} bytes for a page of ${transfer.size}: ` +
  `${(transfer.received / transfer.size).toFixed(2)}x (the median of 3; goal at most 1.1x)`);
console.log(`Chromium, all processes of each page's own browser, % of a core; ${rounds} rounds of ${seconds} s (best / median):`);
const goals = { still: 1.5, moving: 1.3 };
for (const state of ['still', 'moving']) {
  const g = results.game[state], f = results.floor[state];
  const ratio = median(g) / Math.max(median(f), 0.01);
  console.log(`  home ${state === 'still' ? 'still        ' : `pointer moving (${movesPerSecond}/s)`}` +
    `  game ${best(g).toFixed(2)} / ${median(g).toFixed(2)}   floor ${best(f).toFixed(2)} / ${median(f).toFixed(2)}` +
    `   ratio ${ratio.toFixed(2)}   goal at most ${goals[state]}x`);
}
