// The page played with taps on a touch screen (Chromium's touch emulation):
// a tap puts the game's pointer under the finger and presses there, a tap
// beside the picture during play costs nothing, a tap anywhere goes on at a
// "Click to" prompt; and the same game played with mouse clicks goes
// through the same screens.
//
// Plays the touch fixture (the native build's web-touch-fixture target):
// every clue asks the picture's left half, the right half is another thing.
// Needs what browser.test.mjs needs; says "web test skipped: ..." without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  browserOrSkip, startServer, same, screen, count, pagePoint, clickAt, tapAt, settle, until, homeDrawn,
  homeShown, promptShown, clueShown, nameEntryShown,
} from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webBuild = process.env.SNAPHIT_WEB_BUILD || path.join(here, '../../../build-web');
const fixtureDir = process.env.SNAPHIT_WEB_FIXTURE || path.join(here, '../../../build/web-touch-fixture');
const shotsDir = process.env.SNAPHIT_WEB_SHOTS || '';

const { launch, skip } = await browserOrSkip([
  [!fs.existsSync(path.join(webBuild, 'touch.js')), `no web build with touch.js in ${webBuild} (make web)`],
  [!fs.existsSync(path.join(fixtureDir, 'demo-files.js')), `no packed touch test files in ${fixtureDir}`],
]);

// --- the screen as the page shows it ------------------------------------------

// The picture's left half has its own colour; the pause covers it.
let leftHalf = null;
const pictureShown = (s) => leftHalf !== null && count(s, 20, 40, 90, 120, leftHalf) > 4000;
// Pin k stands at x 212 + 9k: its stem's middle is not the panel's colour.
function pins(s) {
  const panel = s.pixel(300, 191);
  let n = 0;
  for (let k = 1; k <= 10; k++) if (!same(s.pixel(212 + 9 * k, 189), panel)) n++;
  return n;
}
function state(s) {
  if (nameEntryShown(s)) return 'name entry';
  if (promptShown(s)) return 'prompt';
  if (clueShown(s)) return pictureShown(s) ? 'clue' : 'paused';
  if (homeDrawn(s)) return 'home';
  return 'other';
}

// The two ways to play: a tap where the finger goes, or a mouse that
// leaves the canvas and comes back onto it there (which puts the game's
// pointer where the cursor points, as far as its range lets it).
// The mouse comes back onto the canvas in one move, not clickAt's default
// two: the mouse run keeps the moves its screens were compared with.
const tapper = (page) => (mx, my) => tapAt(page, mx, my);
const clicker = (page) => (mx, my) => clickAt(page, mx, my, { steps: 1 });

// Places in mouse units.
const soundButton = [224, 152], playButton = [173, 170];
const onThePicture = [200, 80];                      // the left half: the asked thing
const leftOfTheAsked = [80, 120], rightHalf = [330, 60];
const pastTheCorner = [470, 185];                    // below and right of the picture
const sidePanel = [520, 40];

// One short game: the prompt goes on with a press on the picture, a pause
// through the corner, three misses on the right half (a pin), hits on the
// left half until the end; then the name. `press` is a tap or a click;
// `besides` runs at the first clue (the touch run taps the side panel
// there). Returns what each step showed.
async function playShortGame(page, press, besides) {
  const seen = [];
  const look = async (what) => {
    const s = await screen(page);
    const now = state(s);
    seen.push(now === 'clue' || now === 'paused' ? `${what}: ${now}, ${pins(s)} pins` : `${what}: ${now}`);
    return s;
  };
  await until('the home screen', () => homeShown(page));
  await press(...soundButton);  // sound off: the tones hold the game up
  await settle(400);
  await press(...playButton);
  await until('the level intro prompt', async () => promptShown(await screen(page)));
  await look('the level intro');
  await press(...onThePicture);
  const clue = await until('the first clue', async () => {
    const s = await screen(page);
    return clueShown(s) && !promptShown(s) ? s : null;
  });
  leftHalf = clue.pixel(50, 80);
  await look('a press on the picture at the prompt');
  await shot(page, 'clue');
  if (besides) await besides(seen, look);

  await press(...pastTheCorner);
  await until('the pause', async () => state(await screen(page)) === 'paused');
  await look('a press past the picture\'s corner');
  await shot(page, 'paused');
  await press(...onThePicture);  // the pointer goes to the resume corner
  await until('the picture again', async () => state(await screen(page)) === 'clue');
  await look('a press on the picture in the pause');

  for (let i = 0; i < 3; i++) {
    await press(...rightHalf);
    await settle(700);  // the miss's sounds and flash, or the lost clue's
  }
  await until('a pin lost', async () => pins(await screen(page)) === 2);
  await look('three presses beside the asked thing');

  // The pointer was last on the right half: a press on the left half is
  // judged where it is made, and scores.
  const before = await screen(page);
  const scoreArea = (x) => count(x, 228, 136, 272, 146, before.pixel(250, 141));
  await press(...leftOfTheAsked);
  await until('the score to grow', async () => scoreArea(await screen(page)) !== scoreArea(before));
  await look('a press on the asked thing');

  // The rest of the level on the left half, and every prompt on the picture.
  const end = Date.now() + 60000;
  for (;;) {
    assert.ok(Date.now() < end, 'the game reached the name entry');
    const now = state(await screen(page));
    if (now === 'name entry') break;
    if (now === 'prompt') await press(...rightHalf);
    else if (now === 'clue') await press(...onThePicture);
    await settle(300);
  }
  await look('the end');
  await shot(page, 'name-entry');
  await page.keyboard.type('TAP');
  await page.keyboard.press('Enter');
  await until('the home screen again', () => homeShown(page));
  const stored = await page.evaluate(() => Array.from(FS.readFile('/snaphit/webtest.snp')));
  return { seen, stored: Buffer.from(stored) };
}

let shotPrefix = '';
async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `${shotPrefix}${name}.png`) });
}

test('touch on the page', { skip }, async (t) => {
  const { port, stop } = await startServer(webBuild, fixtureDir);
  const url = `http://127.0.0.1:${port}/fixture/`;
  const browser = await launch();
  const errors = [];
  const open = async (options) => {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url);
    return page;
  };
  const phone = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
  try {
    let touchRun = null;
    await t.test('a short game played with taps alone', async () => {
      const page = await open(phone);
      shotPrefix = 'touch-';
      // Over the canvas the page neither scrolls, zooms nor selects, and
      // the help says what a finger does.
      const css = await page.evaluate(() => {
        const c = getComputedStyle(document.getElementById('canvas'));
        return [c.touchAction, c.userSelect || c.webkitUserSelect];
      });
      assert.deepEqual(css, ['none', 'none']);
      assert.match(await page.locator('#help').innerText(), /Touch: tap/);
      assert.doesNotMatch(await page.locator('#help').innerText(), /F10/);

      const panelTaps = async (seen, look) => {
        for (let i = 0; i < 4; i++) {
          await tapper(page)(...sidePanel);
          await settle(300);
        }
        await settle(1500);
        const s = await screen(page);
        assert.equal(pins(s), 3, 'taps beside the picture cost no pin');
        assert.equal(state(s), 'clue');
      };
      touchRun = await playShortGame(page, tapper(page), panelTaps);
      assert.ok(touchRun.stored.includes(Buffer.from('WEBT1TAP')), 'the name went into the game file');
      await page.context().close();
    });

    await t.test('the same presses as mouse clicks go through the same screens', async () => {
      assert.ok(touchRun, 'the touch run finished');
      const page = await open({ viewport: { width: 1000, height: 700 } });
      shotPrefix = 'mouse-';
      const mouseRun = await playShortGame(page, clicker(page), null);
      assert.deepEqual(mouseRun.seen, touchRun.seen);
      await page.context().close();
    });

    await t.test('a finger held and moved drags the pointer; a pen acts as a finger', async () => {
      const page = await open(phone);
      await until('the home screen', () => homeShown(page));
      const cdp = await page.context().newCDPSession(page);
      // The home screen's pointer is the hand; find where it is drawn by
      // the white pixels that move with it.
      const handAt = async () => {
        const s = await screen(page);
        let sx = 0, sy = 0, n = 0;
        for (let y = 0; y < 200; y++)
          for (let x = 0; x < 320; x++) if (same(s.pixel(x, y), [255, 255, 255])) sx += x, sy += y, n++;
        return n ? [Math.round(sx / n), Math.round(sy / n)] : null;
      };
      const a = await pagePoint(page, 200, 60), b = await pagePoint(page, 400, 120);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: a.x, y: a.y }] });
      await settle(300);
      const atA = await handAt();
      for (let i = 1; i <= 5; i++) {
        const x = a.x + (b.x - a.x) * i / 5, y = a.y + (b.y - a.y) * i / 5;
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
      }
      await settle(300);
      const atB = await handAt();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      assert.ok(atA && atB, 'the pointer is drawn');
      assert.ok(Math.abs(atB[0] - atA[0] - 100) <= 2 && Math.abs(atB[1] - atA[1] - 60) <= 2,
        `dragged by 100,60 pixels: from ${atA} to ${atB}`);

      // A pen's tap puts the pointer under its tip, as a finger's does.
      const pen = async (mx, my) => {
        const p = await pagePoint(page, mx, my);
        for (const type of ['mousePressed', 'mouseReleased'])
          await cdp.send('Input.dispatchMouseEvent', { type, x: p.x, y: p.y, button: 'left', clickCount: 1, pointerType: 'pen' });
      };
      const before = await handAt();
      await pen(100, 40);
      await settle(300);
      const moved = await handAt();
      assert.ok(moved && Math.abs(moved[0] - before[0]) > 20, `the pen put the pointer under it: ${before} -> ${moved}`);
      await page.context().close();
    });
  } finally {
    await browser.close();
    await stop();
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
