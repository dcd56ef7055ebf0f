// The game's web page in Debian's Chromium: it draws, plays, and keeps a
// score across a reload.
//
// Needs build-web/ (make web), the packed test game files (the native
// build's web-fixture target), playwright-core (npm ci in tests/hosts/web/) and a
// chromium on PATH; says "web test skipped: ..." when one is missing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';

const here = path.dirname(fileURLToPath(import.meta.url));
const webBuild = process.env.SNAPHIT_WEB_BUILD || path.join(here, '../../../build-web');
const fixtureDir = process.env.SNAPHIT_WEB_FIXTURE || path.join(here, '../../../build/web-fixture');
const shotsDir = process.env.SNAPHIT_WEB_SHOTS || '';

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  return '';
}

async function loadPlaywright() {
  try {
    return await import(path.join(here, 'node_modules/playwright-core/index.mjs'));
  } catch {
    return null;
  }
}

const chromiumPath = findChromium();
const playwright = await loadPlaywright();
const missing = [
  [!fs.existsSync(path.join(webBuild, 'snaphit.js')), `no web build in ${webBuild} (make web)`],
  [!fs.existsSync(path.join(fixtureDir, 'demo-files.js')), `no packed test files in ${fixtureDir}`],
  [!chromiumPath, 'no chromium on PATH (bash scripts/setup.sh web)'],
  [!playwright, 'no playwright-core in tests/hosts/web/node_modules (bash scripts/setup.sh web)'],
].filter(([absent]) => absent).map(([, why]) => why);
if (missing.length) console.log(`web test skipped: ${missing.join('; ')}`);

// --- the screen as the page shows it ------------------------------------------

const level8 = (level) => Math.round((level & 63) * 255 / 63);
const rgbOf = ([r, g, b]) => [level8(r), level8(g), level8(b)];

// The 320x200 screen read back off the canvas, one sample at the middle of
// each game pixel (square pixels, whole multiples).
async function screen(page) {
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
function count(s, x1, y1, x2, y2, rgb) {
  let n = 0;
  for (let y = y1; y <= y2; y++)
    for (let x = x1; x <= x2; x++) {
      const p = s.pixel(x, y);
      if (p[0] === rgb[0] && p[1] === rgb[1] && p[2] === rgb[2]) n++;
    }
  return n;
}

// Clicks with the game's pointer at (mx, my) mouse units, as far as the
// pointer's range lets it go: the cursor leaves the canvas and comes back
// onto it there, which puts the pointer where the cursor points.
async function clickAt(page, mx, my) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x - 10, box.y - 10);
  const x = box.x + (mx + 0.5) * box.width / 640, y = box.y + (my + 0.5) * box.height / 200;
  await page.mouse.move(x, y, { steps: 2 });
  await page.mouse.down();
  await page.mouse.up();
}

// The fixture's screens, told apart by what they draw where.
const prompt = rgbOf([60, 45, 30]);            // "Click to go on..." under the panel's buttons
const clueText = rgbOf([60, 45, 30]);          // the clue under the picture
const nameBoxFace = rgbOf([48, 48, 48]);       // the name entry's box
const promptShown = (s) => count(s, 232, 167, 300, 183, prompt) > 20;
const clueShown = (s) => count(s, 24, 172, 200, 179, clueText) > 20;
const nameEntryShown = (s) => count(s, 75, 159, 235, 169, nameBoxFace) > 500;

// Rows of a text cell (8x8 at column col, row row as the game counts them)
// that hold any pixel not of the background colour: a letter spans several,
// a hyphen one or two.
function inkRows(s, row, col, chars, background) {
  const rows = new Set();
  for (let y = row - 1; y < row + 7; y++)
    for (let x = 8 * (col - 1); x < 8 * (col - 1 + chars); x++) {
      const p = s.pixel(x, y);
      if (p[0] !== background[0] || p[1] !== background[1] || p[2] !== background[2]) rows.add(y);
    }
  return rows.size;
}

async function until(what, check, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, name) });
}

// --- the run ------------------------------------------------------------------------

// The static server, a process of its own, ended by its PID.
async function startServer() {
  const server = spawn(process.execPath, [path.join(here, 'serve.mjs'), webBuild, fixtureDir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  server.stdout.setEncoding('utf8');
  for await (const chunk of server.stdout) {
    out += chunk;
    const m = /port (\d+)/.exec(out);
    if (m) return { server, port: Number(m[1]) };
  }
  throw new Error('the static server did not start');
}

test('the page in Chromium', { skip: missing.length > 0 && missing.join('; ') }, async (t) => {
  const { server, port } = await startServer();
  const base = `http://127.0.0.1:${port}`;
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args });
  const errors = [];
  const open = async (url, before) => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, acceptDownloads: true });
    const page = await context.newPage();
    if (before) await page.addInitScript(before);
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url);
    return page;
  };
  try {
    await t.test('the home screen draws the game list in its colours', async () => {
      const page = await open(`${base}/`);
      // The selection screen's own colours: 1 the list, 3 the titles, 5 the chosen one.
      const list = rgbOf([47, 47, 29]), title = rgbOf([5, 30, 7]), chosen = rgbOf([16, 16, 16]);
      const s = await until('the home screen', async () => {
        const s = await screen(page);
        return count(s, 80, 74, 230, 81, chosen) > 0 ? s : null;
      });
      // The canvas holds the 320x200 screen; the browser shows it at the
      // largest whole multiple that fits 1000x700 less the help line.
      assert.deepEqual([s.w, s.h], [320, 200]);
      const box = await page.locator('#canvas').boundingBox();
      assert.deepEqual([box.width, box.height], [960, 600]);
      // The first game's row: the chosen title on the list's colour; the
      // next rows: the other titles.
      assert.ok(count(s, 80, 74, 230, 81, chosen) > 40, 'chosen title');
      assert.ok(count(s, 80, 74, 230, 81, list) > 200, 'list behind the chosen title');
      assert.ok(count(s, 88, 83, 230, 108, title) > 100, 'the other titles');
      assert.equal(count(s, 80, 74, 230, 81, title), 0, 'the chosen title is not drawn as the others');
      await shot(page, 'web-home.png');

      // F12: the screen as a PNG download, 320x200.
      const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
      assert.match(download.suggestedFilename(), /^snaphit-\d{4}\.png$/);
      const png = fs.readFileSync(await download.path());
      assert.equal(png.subarray(1, 4).toString(), 'PNG');
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 200]);

      // F10: the 4:3 picture takes the room there is; F10 again, square pixels.
      const size = () => page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return [Math.round(r.width), Math.round(r.height)];
      });
      await page.keyboard.press('F10');
      const [w43, h43] = await size();
      assert.equal(Math.round(w43 * 3 / h43), 4, `${w43}x${h43} is 4:3`);
      assert.ok(h43 > 600, 'taller than the square-pixel picture');
      await page.keyboard.press('F10');
      assert.deepEqual(await size(), [960, 600]);
      await page.context().close();
    });

    await t.test('a browser without WebAssembly or sound is told so', async () => {
      const noWasm = await open(`${base}/`, () => { delete window.WebAssembly; });
      await until('the WebAssembly message', async () =>
        /cannot run WebAssembly/.test(await noWasm.locator('#message').textContent()));
      await noWasm.context().close();
      const noSound = await open(`${base}/`, () => { delete window.AudioContext; delete window.webkitAudioContext; });
      await until('the home screen', async () => count(await screen(noSound), 80, 74, 230, 81, rgbOf([16, 16, 16])) > 0);
      assert.ok(await noSound.locator('#message').isHidden(), 'no message before the first click');
      await clickAt(noSound, 600, 20);  // a click on the backdrop starts the sound, or says there is none
      await until('the sound message', async () =>
        /no sound/.test(await noSound.locator('#message').textContent()));
      await noSound.context().close();
    });
    await t.test('a game on the test files ends in a score that a reload still shows', async () => {
      const page = await open(`${base}/fixture/`);
      const chosen = rgbOf([16, 16, 16]);
      await until('the home screen', async () => count(await screen(page), 80, 74, 230, 81, chosen) > 0);
      // Sound off: the game's tones hold it up for their length.
      await clickAt(page, 224, 152);
      await clickAt(page, 173, 170);  // Play
      await until('the level intro prompt', async () => promptShown(await screen(page)));
      await clickAt(page, 516, 170);  // the prompt
      await until('a clue', async () => clueShown(await screen(page)));
      await shot(page, 'web-clue.png');

      // Every clue is the whole picture: click it until the level's closing
      // prompt, then answer each prompt (on its button, well away from the
      // name box) until the name entry.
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
        await new Promise((r) => setTimeout(r, 150));
      }
      assert.ok(prompts >= 3, 'the closing texts waited for clicks');
      await shot(page, 'web-name-entry.png');
      await page.keyboard.type('WEB');
      await page.keyboard.press('Enter');
      await until('the home screen again', async () => count(await screen(page), 80, 74, 230, 81, chosen) > 0);

      // The score is the stored file's, also after a reload.
      await page.reload();
      await until('the home screen after the reload', async () => count(await screen(page), 80, 74, 230, 81, chosen) > 0);
      const stored = await page.evaluate(() => Array.from(FS.readFile('/snaphit/webtest.snp')));
      assert.ok(Buffer.from(stored).includes(Buffer.from('WEBT1WEB    99999')), 'the game file holds the score');
      await clickAt(page, 270, 170);  // High Scores
      // A page of paper: one colour over its middle, not the backdrop's grey.
      const page1 = await until('the high-score page', async () => {
        const s = await screen(page);
        const paper = s.pixel(20, 130);
        const uniform = count(s, 20, 120, 300, 150, paper) === 281 * 31;
        return uniform && paper.join() !== rgbOf([20, 20, 20]).join() ? s : null;
      });
      // Today's table lives in memory: the reload emptied it.
      const paper = page1.pixel(20, 130);
      assert.equal(inkRows(page1, 55, 4, 33, paper), 0, "today's table is empty after the reload");
      // The next page is the game's own table, from its file.
      const before = await page.evaluate(() => document.getElementById('canvas').toDataURL());
      await clickAt(page, 444, 164);  // =>
      const page2 = await until('the game table page', async () => {
        const now = await page.evaluate(() => document.getElementById('canvas').toDataURL());
        return now !== before ? screen(page) : null;
      });
      await shot(page, 'web-high-scores.png');
      assert.ok(inkRows(page2, 55, 4, 5, paper) >= 5, 'the game code is written in the first line');
      assert.ok(inkRows(page2, 55, 10, 3, paper) >= 5, 'the name (letters, not hyphens)');
      assert.ok(inkRows(page2, 55, 18, 5, paper) >= 5, 'the score');
      await page.context().close();
    });
  } finally {
    await browser.close();
    process.kill(server.pid);
    await once(server, 'exit');
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
