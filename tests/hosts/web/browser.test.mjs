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
import {
  browserOrSkip, startServer, rgbOf, screen, count, clickAt, until, homeShown, playToScore, webBuild, fixtureDir,
} from './helpers.mjs';

const shotsDir = process.env.SNAPHIT_WEB_SHOTS || '';

const { launch, skip } = await browserOrSkip([
  [!fs.existsSync(path.join(webBuild, 'snaphit.js')), `no web build in ${webBuild} (make web)`],
  [!fs.existsSync(path.join(fixtureDir, 'demo-files.js')), `no packed test files in ${fixtureDir}`],
]);

// --- the screen as the page shows it ------------------------------------------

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

async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, name) });
}

// --- the run ------------------------------------------------------------------------

test('the page in Chromium', { skip }, async (t) => {
  const { port, stop } = await startServer(webBuild, fixtureDir);
  const base = `http://127.0.0.1:${port}`;
  const browser = await launch();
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
      await until('the home screen', () => homeShown(noSound));
      assert.ok(await noSound.locator('#message').isHidden(), 'no message before the first click');
      await clickAt(noSound, 600, 20);  // a click on the backdrop starts the sound, or says there is none
      await until('the sound message', async () =>
        /no sound/.test(await noSound.locator('#message').textContent()));
      await noSound.context().close();
    });
    await t.test('a game on the test files ends in a score that a reload still shows', async () => {
      // Counts how often the page wakes and puts its sound to sleep.
      const page = await open(`${base}/fixture/`, () => {
        window.snaphitAudioCalls = { resume: 0, suspend: 0 };
        const C = window.AudioContext;
        for (const name of ['resume', 'suspend']) {
          const call = C.prototype[name];
          C.prototype[name] = function () { window.snaphitAudioCalls[name]++; return call.call(this); };
        }
      });
      const prompts = await playToScore(page, 'WEB', (p, what) => shot(p, `web-${what}.png`));
      assert.ok(prompts >= 3, 'the closing texts waited for clicks');
      // The game's tones woke the sound, and in the silence after them it sleeps.
      await until('the sound asleep after the tones', () =>
        page.evaluate(() => Module.snaphit.audio && Module.snaphit.audio.ctx.state === 'suspended'));
      const calls = await page.evaluate(() => window.snaphitAudioCalls);
      // Asleep from its start at the first click, woken by the tones, asleep again.
      assert.ok(calls.resume >= 1 && calls.suspend >= 2, `woken and put to sleep: ${JSON.stringify(calls)}`);

      // The score is the stored file's, also after a reload.
      await page.reload();
      await until('the home screen after the reload', () => homeShown(page));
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
    await stop();
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
