// What the browser tests share: finding Chromium and playwright-core, the
// static server as a process of its own, and reading the game's screen off
// the canvas.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';

const here = path.dirname(fileURLToPath(import.meta.url));

// Where the tests find what the build made (ctest names each in the
// environment; by hand they default to build/ and build-web/).
export const webBuild = process.env.SNAPHIT_WEB_BUILD || path.join(here, '../../../build-web');
export const makeTool = process.env.SNAPHIT_MAKE || path.join(here, '../../../build/tools/make/snaphit-make');
export const demoDir = process.env.SNAPHIT_DEMO || path.join(here, '../../../build/demo');
export const fixtureDir = process.env.SNAPHIT_WEB_FIXTURE || path.join(here, '../../../build/web-fixture');
// The page as one file that `snaphit-make publish` and the studio fill, and
// what a test of them needs besides the browser.
export const publishPage = path.join(webBuild, 'publish-page.html');
export const publishNeeds = [
  [!fs.existsSync(publishPage), `no ${publishPage} (make web)`],
  [!fs.existsSync(makeTool), `no snaphit-make at ${makeTool}`],
  [!fs.existsSync(path.join(demoDir, 'quick.snp')), `no demo files in ${demoDir}`],
];

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  return '';
}

export async function loadPlaywright() {
  try {
    return await import(path.join(here, 'node_modules/playwright-core/index.mjs'));
  } catch {
    return null;
  }
}

export const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

// Chromium with playwright-core, or why the test is skipped: `needs` are the
// test's own [absent, why] pairs. Says "web test skipped: ..." when it is;
// `skip` is false when everything is there, and `launch()` starts Chromium;
// `launchProfile(dir, options)` starts it on a profile of its own in `dir`,
// as a context whose pages include the windows Chromium opens itself.
export async function browserOrSkip(needs) {
  const chromiumPath = findChromium();
  const playwright = await loadPlaywright();
  const missing = [
    ...needs,
    [!chromiumPath, 'no chromium on PATH (bash scripts/setup.sh web)'],
    [!playwright, 'no playwright-core in tests/hosts/web/node_modules (bash scripts/setup.sh web)'],
  ].filter(([absent]) => absent).map(([, why]) => why);
  if (missing.length) console.log(`web test skipped: ${missing.join('; ')}`);
  const launch = () => playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
  const launchProfile = (dir, options = {}) => playwright.chromium.launchPersistentContext(dir,
    { executablePath: chromiumPath, headless: true, args: chromiumArgs, ...options });
  return { launch, launchProfile, skip: missing.length > 0 && missing.join('; ') };
}

// The static server, a process of its own (ended by its PID with stop()).
export async function startServer(root, fixtureDir) {
  const server = spawn(process.execPath, [path.join(here, 'serve.mjs'), root, fixtureDir || ''],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  server.stdout.setEncoding('utf8');
  for await (const chunk of server.stdout) {
    out += chunk;
    const m = /port (\d+)/.exec(out);
    if (m) {
      const stop = async () => {
        if (server.exitCode !== null || server.signalCode !== null) return;
        process.kill(server.pid);
        await once(server, 'exit');
      };
      return { server, port: Number(m[1]), stop };
    }
  }
  throw new Error('the static server did not start');
}

export const level8 = (level) => Math.round((level & 63) * 255 / 63);
export const rgbOf = ([r, g, b]) => [level8(r), level8(g), level8(b)];
export const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// The 320x200 screen read back off the canvas of `page` (a page or a
// frame), one sample at the middle of each game pixel (square pixels, whole
// multiples).
export async function screen(page) {
  const { w, h, rgb } = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let bytes = '';
    for (let y = 0; y < 200; y++) {
      const cy = Math.floor((y + 0.5) * c.height / 200);
      for (let x = 0; x < 320; x++) {
        const i = 4 * (cy * c.width + Math.floor((x + 0.5) * c.width / 320));
        bytes += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
      }
    }
    return { w: c.width, h: c.height, rgb: btoa(bytes) };
  });
  const data = Buffer.from(rgb, 'base64');
  const pixel = (x, y) => {
    const i = 3 * (y * 320 + x);
    return [data[i], data[i + 1], data[i + 2]];
  };
  return { w, h, pixel };
}

// Every pixel of a rectangle that has the colour, counted.
export function count(s, x1, y1, x2, y2, rgb) {
  let n = 0;
  for (let y = y1; y <= y2; y++)
    for (let x = x1; x <= x2; x++) if (same(s.pixel(x, y), rgb)) n++;
  return n;
}

// The page point (CSS pixels) of a place in mouse units on the canvas of
// `frame` (a page or a frame), which may lie outside the range the game
// holds its pointer in.
const pointOn = (box, mx, my) => ({ x: box.x + (mx + 0.5) * box.width / 640, y: box.y + (my + 0.5) * box.height / 200 });
export async function pagePoint(frame, mx, my) {
  return pointOn(await frame.locator('#canvas').boundingBox(), mx, my);
}

// Clicks with the game's pointer at (mx, my) mouse units, as far as the
// pointer's range lets it go: the cursor leaves the canvas and comes back
// onto it there, in `steps` moves, which puts the pointer where the cursor
// points. `frame` is the page or frame that holds the canvas.
export async function clickAt(page, mx, my, { steps = 2, frame = page } = {}) {
  const box = await frame.locator('#canvas').boundingBox();
  await page.mouse.move(box.x - 10, box.y - 10);
  const p = pointOn(box, mx, my);
  await page.mouse.move(p.x, p.y, { steps });
  await page.mouse.down();
  await page.mouse.up();
}

// A tap at (mx, my) mouse units: the game's pointer goes under the finger.
export async function tapAt(page, mx, my, { frame = page } = {}) {
  const p = await pagePoint(frame, mx, my);
  await page.touchscreen.tap(p.x, p.y);
}

export const settle = (ms = 300) => new Promise((r) => setTimeout(r, ms));

// `check`'s first true answer, asked every 100 ms for `ms` ms.
export async function until(what, check, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await settle(100);
  }
}

// The home screen's chosen row (colour 5 over the list's), on a screen read
// off the canvas or on `page` (a page or a frame).
const chosen = rgbOf([16, 16, 16]);
export const homeDrawn = (s) => count(s, 80, 74, 230, 81, chosen) > 0;
export const homeShown = async (page) => homeDrawn(await screen(page));

// The highlighted row of the home screen's list (0..6), or -1 while the
// list is not drawn.
function chosenRow(s) {
  for (let r = 0; r < 7; r++) if (count(s, 80, 74 + 9 * r, 230, 81 + 9 * r, chosen) > 0) return r;
  return -1;
}
export const rowShown = (page, row) => until(`the home screen with row ${row} highlighted`,
  async () => chosenRow(await screen(page)) === row, 20000);
// The demo lists "Grand Tour" and "Quick 1" to "Quick 4"; the test file's
// (webtest.snp) "Web Test 1" to "4" come after them, the added file's
// "Added A" to "D" before.
export const kWebTestRow = 5;

// A stored game file's bytes as an array, or null.
export const storedBytes = (page, name) => page.evaluate((n) =>
  window.SnaphitStore.get(n).then((r) => (r ? Array.from(r.bytes) : null)), name);

// The test game's screens, told apart by what they draw where: "Click to
// go on..." under the panel's buttons, the clue under the picture (in the
// same ink), the name entry's box.
export const prompt = rgbOf([60, 45, 30]);
const nameBoxFace = rgbOf([48, 48, 48]);
export const promptShown = (s) => count(s, 232, 167, 300, 183, prompt) > 20;
export const clueShown = (s) => count(s, 24, 172, 200, 179, prompt) > 20;
export const nameEntryShown = (s) => count(s, 75, 159, 235, 169, nameBoxFace) > 500;

// Plays the selected game of the test files, whose every clue is the whole
// picture, to its name entry, types `name` and waits for the home screen.
// Clicks the picture until the level's closing prompt, then answers each
// prompt on its button, well away from the name box. `shot(page, what)`,
// if given, is called at the first clue ('clue') and at the name entry
// ('name-entry'). Returns how many prompts it answered after the first.
export async function playToScore(page, name, shot = null) {
  await until('the home screen', () => homeShown(page));
  await clickAt(page, 224, 152);  // sound off: the tones would hold the game up
  await clickAt(page, 173, 170);  // Play
  await until('the level intro prompt', async () => promptShown(await screen(page)));
  await clickAt(page, 516, 170);
  await until('a clue', async () => clueShown(await screen(page)));
  if (shot) await shot(page, 'clue');
  let prompts = 0, playing = true;
  const end = Date.now() + 60000;
  for (;;) {
    assert.ok(Date.now() < end, 'the game reached the name entry');
    const s = await screen(page);
    if (nameEntryShown(s)) break;
    if (promptShown(s)) {
      prompts++;
      playing = false;
      await clickAt(page, 516, 178);
    } else if (playing) {
      await clickAt(page, 212, 80);
    }
    await settle(150);
  }
  if (shot) await shot(page, 'name-entry');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await until('the home screen again', () => homeShown(page));
  return prompts;
}
