// The studio page made a game with as a person would: two photographs
// added and cropped, five regions drawn on each (polygons, rectangles,
// ellipses) over the things in them, clues typed for four levels, a line
// too wide refused as it is typed, the game played in the game itself to a
// hit on a drawn region, then downloaded; the game file passes
// `snaphit-make check` and the downloaded project builds with
// `snaphit-make game` to the same bytes. Once with the mouse (with a
// reload in the middle, which keeps the work), once with touch alone, and
// the whole story once more on a phone from its photographs.
//
// Needs build-web/ with the studio (make web), Chromium, playwright-core
// and snaphit-make (SNAPHIT_MAKE); says "web test skipped: ..." without.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync, spawnSync } from 'node:child_process';
import {
  browserOrSkip, startServer, same, screen, clickAt, tapAt, settle, until as untilAtMost, homeShown,
  promptShown, prompt, webBuild, makeTool,
} from './helpers.mjs';

const shotsDir = process.env.SNAPHIT_STUDIO_SHOTS || '';
// Real phones' EXIF headers (an EXIF reader's samples, a Debian package).
const phoneHeaders = '/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/samples';
const scratches = [];  // removed at the end

const { launch, skip } = await browserOrSkip([
  [!fs.existsSync(path.join(webBuild, 'snaphit-studio.wasm')), `no studio in ${webBuild} (make web)`],
  [!fs.existsSync(makeTool), `no snaphit-make at ${makeTool}`],
]);

// --- photographs ------------------------------------------------------------

function crcTable() {
  const t = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
}
const table = crcTable();
const crc = (b) => { let c = ~0; for (const v of b) c = table[(c ^ v) & 255] ^ (c >>> 8); return (~c) >>> 0; };
function pngOf(w, h, colourAt) {
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) raw.set(colourAt(x, y), y * (w * 3 + 1) + 1 + x * 3);
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Things in flat, far-apart colours on a dim ground, drawn as `kind` (how
// the test draws its region over it).
const red = [230, 40, 40], blue = [40, 60, 230], yellow = [240, 220, 40], pink = [220, 40, 220], white = [245, 245, 245];
const inDisc = (cx, cy, r) => (x, y) => (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
const inBox = (x1, y1, x2, y2) => (x, y) => x >= x1 && x < x2 && y >= y1 && y < y2;
const inDiamond = (cx, cy, r) => (x, y) => Math.abs(x - cx) + Math.abs(y - cy) <= r;
const photos = [
  {
    name: 'beach.png', w: 640, h: 400,
    things: [
      { colour: red, inside: inDisc(180, 140, 45), kind: 'ellipse', name: 'ball' },
      { colour: blue, inside: inBox(400, 70, 490, 250), kind: 'rect', name: 'door' },
      { colour: yellow, inside: inDiamond(130, 300, 55), kind: 'polygon', name: 'kite' },
      { colour: pink, inside: inBox(280, 250, 360, 340), kind: 'polygon', name: 'towel' },
      { colour: white, inside: inDisc(480, 320, 40), kind: 'ellipse', name: 'cloud' },
    ],
  },
  {
    name: 'garden.png', w: 300, h: 500,
    things: [
      { colour: red, inside: inBox(30, 160, 100, 220), kind: 'rect', name: 'shed' },
      { colour: blue, inside: inDisc(170, 190, 30), kind: 'ellipse', name: 'pond' },
      { colour: yellow, inside: inDiamond(70, 270, 35), kind: 'polygon', name: 'star' },
      { colour: pink, inside: inBox(130, 240, 200, 300), kind: 'rect', name: 'gate' },
      { colour: white, inside: inDiamond(220, 160, 18), kind: 'polygon', name: 'dove' },
    ],
  },
];
for (const p of photos) {
  p.bytes = pngOf(p.w, p.h, (x, y) => {
    const thing = p.things.find((t) => t.inside(x, y));
    return thing ? thing.colour : [30 + (x % 40), 90 + ((y >> 3) % 30), 70];
  });
}
// Each level-0 clue a different length, so the test tells from the text
// box which one the game asks.
const lengths = [4, 8, 12, 16, 20];
function clueText(name, level, n) {
  if (level > 0) return `${name}, level ${level}`;
  return `Find the ${name} here now, ok?`.slice(0, lengths[n]).padEnd(lengths[n], '!');
}

// --- the studio as the browser shows it ---------------------------------------

// The studio's waits get 20 s, not the game's 15: it decodes photographs
// and builds game files as it goes.
const until = (what, check, ms = 20000) => untilAtMost(what, check, ms);

// The fitted picture of the chosen screen, as its thumbnail holds it.
async function fittedPicture(page, s) {
  const data = await page.evaluate((s) => {
    const c = document.querySelector(`#screen-list li[data-screen="${s}"] canvas`);
    return Array.from(c.getContext('2d').getImageData(0, 0, 200, 150).data);
  }, s);
  return (x, y) => data.slice((y * 200 + x) * 4, (y * 200 + x) * 4 + 3);
}
// Where a thing of `colour` lies in the fitted picture: its cells' box.
function find(pixel, colour) {
  let x1 = 200, y1 = 150, x2 = -1, y2 = -1, n = 0;
  for (let y = 0; y < 150; y++) {
    for (let x = 0; x < 200; x++) {
      const p = pixel(x, y);
      if (Math.abs(p[0] - colour[0]) + Math.abs(p[1] - colour[1]) + Math.abs(p[2] - colour[2]) > 60) continue;
      x1 = Math.min(x1, x), y1 = Math.min(y1, y), x2 = Math.max(x2, x), y2 = Math.max(y2, y), n++;
    }
  }
  assert.ok(n > 20, `the thing of colour ${colour} is in the picture`);
  return { x1, y1, x2, y2, cx: (x1 + x2 + 1) / 2, cy: (y1 + y2 + 1) / 2 };
}

// Pointer actions, by mouse or by finger, in the view's picture cells.
function pointer(page, touch) {
  let cdp = null;
  const touchAt = async (type, points) => {
    cdp = cdp || await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  };
  const viewPoint = async (x, y) => {
    const box = await page.locator('#view').boundingBox();
    return { x: box.x + x * box.width / 200, y: box.y + y * box.height / 150 };
  };
  return {
    async press(target) {
      const l = page.locator(target);
      if (!touch) {
        await l.click();
        return;
      }
      // Chromium now and then takes a synthetic tap soon after a synthetic
      // drag for part of that gesture and drops it (a hand is slower): a
      // tool or a screen not chosen by the tap is tapped again.
      for (let attempt = 0; ; attempt++) {
        await l.tap();
        const taken = await l.evaluate((e) => !(e.dataset.tool || e.dataset.screen) ||
          e.getAttribute('aria-pressed') === 'true' || e.classList.contains('chosen'));
        if (taken || attempt === 4) return;
        await settle(400);
      }
    },
    async tap(x, y) {
      await page.locator('#view').scrollIntoViewIfNeeded();
      const p = await viewPoint(x, y);
      if (touch) {
        await page.touchscreen.tap(p.x, p.y);
      } else {
        await page.mouse.click(p.x, p.y);
      }
      await settle(60);
    },
    async drag(from, to) {
      await page.locator('#view').scrollIntoViewIfNeeded();
      const a = await viewPoint(...from), b = await viewPoint(...to);
      if (touch) {
        await touchAt('touchStart', [{ x: a.x, y: a.y }]);
        for (let i = 1; i <= 6; i++)
          await touchAt('touchMove', [{ x: a.x + (b.x - a.x) * i / 6, y: a.y + (b.y - a.y) * i / 6 }]);
        await touchAt('touchEnd', []);
        await settle(400);
      } else {
        await page.mouse.move(a.x, a.y);
        await page.mouse.down();
        await page.mouse.move(b.x, b.y, { steps: 6 });
        await page.mouse.up();
      }
      await settle(120);
    },
  };
}

async function regionCount(page) { return page.locator('#region-list li').count(); }

// Five regions over the five things of screen `s`, named, with their clues.
async function drawScreen(page, act, s, photo) {
  await act.press(`#screen-list li[data-screen="${s}"]`);
  await act.press('[data-tool="select"]');
  const pixel = await fittedPicture(page, s);
  for (let n = 0; n < photo.things.length; n++) {
    const thing = photo.things[n];
    const b = find(pixel, thing.colour);
    const before = await regionCount(page);
    if (thing.kind === 'polygon') {
      await act.press('[data-tool="polygon"]');
      const corners = [[b.cx, b.y1], [b.x2 + 1, b.cy], [b.cx, b.y2 + 1], [b.x1, b.cy]];
      for (const c of corners) await act.tap(...c);
      await act.tap(...corners[0]);  // back on the first corner closes it
    } else {
      await act.press(`[data-tool="${thing.kind}"]`);
      await act.drag([b.x1, b.y1], [b.x2 + 1, b.y2 + 1]);
    }
    await until(`region ${n} of screen ${s + 1}`, async () => (await regionCount(page)) === before + 1);
    await page.locator('#region-name').fill(thing.name);
    for (let level = 0; level < 4; level++)
      await page.locator(`#clue-fields input[data-level="${level}"][data-line="0"]`).fill(clueText(thing.name, level, n));
    thing.at = b;
  }
  await act.press('[data-tool="select"]');
}

// --- the game as the game shows it ---------------------------------------------

// The ink of a rectangle of the screen: how much, and how wide.
function inkIn(s, x1, y1, x2, y2, colour) {
  let n = 0, left = 999, right = -1;
  for (let y = y1; y <= y2; y++)
    for (let x = x1; x <= x2; x++) if (same(s.pixel(x, y), colour)) n++, left = Math.min(left, x), right = Math.max(right, x);
  return { n, width: right - left + 1 };
}

// Plays the studio's game in the page's player to one hit on the asked
// region, told from the text box's width.
async function playToAHit(page, touch, things) {
  const frameElement = await page.waitForSelector('#player-frame iframe');
  const frame = await frameElement.contentFrame();
  await frame.waitForSelector('#canvas');
  // The mouse comes back onto the canvas in one move, not clickAt's default two.
  const press = (mx, my) => (touch ? tapAt(page, mx, my, { frame }) : clickAt(page, mx, my, { steps: 1, frame }));
  await until('the game\'s home screen', () => homeShown(frame));
  await press(224, 152);  // sound off
  await settle();
  await press(173, 170);  // play
  await until('the level\'s intro', async () => promptShown(await screen(frame)));
  await press(200, 80);
  const asked = await until('the first clue', async () => {
    const s = await screen(frame);
    const text = inkIn(s, 20, 172, 204, 179, prompt);
    return text.n > 20 && !promptShown(s) ? text : null;
  });
  // The clue whose text is as wide as the one shown.
  let best = 0;
  lengths.forEach((n, i) => { if (Math.abs(n * 8 - asked.width) < Math.abs(lengths[best] * 8 - asked.width)) best = i; });
  const thing = things[best];
  const before = await screen(frame);
  const scoreArea = (s) => inkIn(s, 228, 136, 272, 146, before.pixel(250, 141)).n;
  await settle(500);
  await press(2 * (7 + Math.floor(thing.at.cx)), 5 + Math.floor(thing.at.cy));
  await until('the score to grow after a press on the asked region', async () => scoreArea(await screen(frame)) !== scoreArea(before));
  return thing.name;
}

function runMake(args) {
  return spawnSync(makeTool, args, { encoding: 'utf8' });
}

// The whole game, made with `touch` or with the mouse.
async function makeAGame(browser, port, touch, t, errors) {
  const options = touch
    ? { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2, acceptDownloads: true }
    : { viewport: { width: 1400, height: 1000 }, acceptDownloads: true };
  const context = await browser.newContext(options);
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => d.accept());
  await page.goto(`http://127.0.0.1:${port}/studio.html`);
  await page.waitForSelector('body[data-ready="true"]');
  const act = pointer(page, touch);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'snaphit-studio-'));
  scratches.push(scratch);
  try {
    await page.locator('#game-code').fill(touch ? 'TOUCH' : 'FAMLY');
    await page.locator('#game-title').fill(touch ? 'Tapped together' : 'Our summer');
    await page.setInputFiles('#photo-input', photos.map((p) => ({ name: p.name, mimeType: 'image/png', buffer: p.bytes })));
    await until('two screens', async () => (await page.locator('#screen-list li').count()) === 2);

    // Crops: screen 1's frame moved left, screen 2's made smaller by a corner.
    await act.press('#screen-list li[data-screen="0"]');
    const redBefore = find(await fittedPicture(page, 0), red);
    await act.press('[data-tool="crop"]');
    await settle(300);
    // The view shows the 640x400 photograph 800/640 = 1.25 view pixels to
    // a photo pixel, at cells of 4 view pixels: 40 photo pixels are 12.5 cells.
    await act.drag([100, 75], [87.5, 75]);
    await until('the crop moved', async () => find(await fittedPicture(page, 0), red).cx > redBefore.cx + 10);
    await act.press('#screen-list li[data-screen="1"]');
    await act.press('[data-tool="crop"]');
    await settle(300);
    // 300x500 shown at 1.2 from view x 220: the frame's bottom right
    // corner at view (580, 435) is cell (145, 108.75); 60 photo pixels in
    // is 18 cells.
    const shedBefore = find(await fittedPicture(page, 1), red);
    await act.drag([145, 108.75], [127, 90.75]);
    await until('the crop got smaller', async () => {
      const shed = find(await fittedPicture(page, 1), red);
      return shed.x2 - shed.x1 > shedBefore.x2 - shedBefore.x1 + 5;
    });
    if (!touch) await shot(page, 'studio-crop');

    await drawScreen(page, act, 0, photos[0]);
    if (!touch) await shot(page, 'studio-regions');
    await act.press('#level-texts summary');
    await page.locator('#level-fields input[data-level="0"][data-part="intro"][data-line="0"]').fill('Welcome to the beach!');
    await page.locator('#level-fields input[data-level="3"][data-part="closing"][data-line="0"]').fill('Well done.');

    // A line too wide for the text box goes on at a word on the next line;
    // typing stops, and says why beside the clue, once all three are full.
    await act.press('#region-list li[data-region="1"]');
    const line = (n) => page.locator(`#clue-fields input[data-level="2"][data-line="${n}"]`);
    await line(1).click();
    await page.keyboard.type('This line is far too wide for the box and more words still');
    assert.deepEqual([await line(1).inputValue(), await line(2).inputValue()],
      ['This line is far too wide', 'for the box and more word'], 'wrapped at a word, then stopped when full');
    assert.match(await page.locator('#clue-fields .field-note').innerText(), /all 3 lines are full \(25 letters each/);
    if (!touch) await shot(page, 'studio-refused');
    await line(2).fill('');
    await line(1).fill('');
    if (!touch) {
      await t.test('a reload in the middle keeps the work', async () => {
        await page.waitForSelector('body[data-saved="true"]');
        await page.reload();
        await page.waitForSelector('body[data-ready="true"]');
        assert.equal(await page.locator('#screen-list li').count(), 2);
        assert.equal(await page.locator('#game-title').inputValue(), 'Our summer');
        assert.equal(await regionCount(page), 5);
        await page.locator('#region-list li[data-region="3"]').click();
        assert.equal(await page.locator('#region-name').inputValue(), 'towel');
        assert.equal(await page.locator('#clue-fields input[data-level="0"][data-line="0"]').inputValue(), clueText('towel', 0, 3));
      });
    }
    await drawScreen(page, act, 1, photos[1]);
    await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));

    // Played in the game itself, then back to editing with nothing lost.
    await act.press('#screen-list li[data-screen="0"]');
    await act.press('#play');
    const hit = await playToAHit(page, touch, photos[0].things);
    if (!touch) await shot(page, 'studio-play');
    await act.press('#player-back');
    assert.equal(await page.locator('#player').isHidden(), true);
    assert.equal(await regionCount(page), 5, `back from the game (a hit on the ${hit}), the regions are all there`);

    // Check: the play-test finds nothing wrong.
    await act.press('#check');
    await until('the check', async () => /play-test found nothing wrong/.test(await page.locator('#report').innerText()), 60000);
    if (!touch) await shot(page, 'studio-check');
    await act.press('#report-close');

    const [gameDownload] = await Promise.all([page.waitForEvent('download'), act.press('#download-game')]);
    const gameFile = path.join(scratch, gameDownload.suggestedFilename());
    await gameDownload.saveAs(gameFile);
    const checked = runMake(['check', gameFile]);
    assert.equal(checked.status, 0, `snaphit-make check: ${checked.stdout}${checked.stderr}`);
    const project = await downloadProject(page, act, scratch, 'project');
    assert.ok(project.game.equals(fs.readFileSync(gameFile)), 'the project builds to the same bytes');
    assert.deepEqual(project.manifest.screens[0].levels,
      [{ intro: ['Welcome to the beach!'] }, {}, {}, { closing: ['Well done.'] }]);
    return { gameFile, scratch };
  } catch (e) {
    await page.screenshot({ path: path.join(os.tmpdir(), `studio-failure-${touch ? 'touch' : 'mouse'}.png`) }).catch(() => {});
    throw e;
  } finally {
    await context.close();
  }
}

// The project as downloaded: its manifest, and the game snaphit-make builds from it.
async function downloadProject(page, act, scratch, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), act.press('#download-project')]);
  const zipFile = path.join(scratch, `${name}.zip`);
  await download.saveAs(zipFile);
  const folder = path.join(scratch, name);
  execFileSync('python3', ['-m', 'zipfile', '-e', zipFile, folder]);
  const rebuilt = path.join(scratch, `${name}.snp`);
  const made = runMake(['game', path.join(folder, 'game.json'), '-o', rebuilt]);
  assert.equal(made.status, 0, `snaphit-make game: ${made.stdout}${made.stderr}`);
  return { manifest: JSON.parse(fs.readFileSync(path.join(folder, 'game.json'), 'utf8')), folder, game: fs.readFileSync(rebuilt) };
}
async function downloadGame(page, act) {
  const [download] = await Promise.all([page.waitForEvent('download'), act.press('#download-game')]);
  return fs.readFileSync(await download.path());
}

// A game file opened again, unchanged and then edited: a rectangle drawn,
// reshaped by its corner and moved, a region brushed, one deleted.
async function openAndEdit(browser, port, gameFile, scratch, errors) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await page.goto(`http://127.0.0.1:${port}/studio.html`);
    await page.waitForSelector('body[data-ready="true"]');
    const act = pointer(page, false);
    assert.equal(await page.locator('#screen-list li').count(), 0, 'another browser starts empty');
    await page.setInputFiles('#game-input', gameFile);
    await until('the opened game\'s screens', async () => (await page.locator('#screen-list li').count()) === 2);
    assert.equal(await page.locator('#game-title').inputValue(), 'Our summer');
    assert.equal(await regionCount(page), 5);
    await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));
    assert.ok((await downloadGame(page, act)).equals(fs.readFileSync(gameFile)), 'opened and downloaded, the same bytes');

    await act.press('[data-tool="rect"]');
    await act.drag([2, 2], [20, 14]);
    await act.press('[data-tool="select"]');
    await act.drag([20, 14], [30, 20]);   // its bottom right handle
    await act.drag([10, 8], [14, 10]);    // the rectangle itself
    await act.tap(100, 4);                // nothing there: no region chosen
    await act.press('[data-tool="brush"]');
    await act.drag([60, 5], [90, 8]);
    await act.press('[data-tool="select"]');
    await act.press('#region-list li[data-region="1"]');
    // A game file keeps no names: they are made up as extract makes them.
    assert.equal(await page.locator('#region-name').inputValue(), 'region-1');
    await act.press('#region-delete');
    assert.equal(await regionCount(page), 6);
    await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));

    const project = await downloadProject(page, act, scratch, 'edited');
    const regions = project.manifest.screens[0].regions;
    assert.deepEqual(regions.map((r) => r.name), ['region-0', 'region-2', 'region-3', 'region-4', 'region 6', 'region 7']);
    assert.deepEqual(regions[4].shapes, [{ rect: [6, 4, 28, 18] }]);
    // A painted region's mask is named after it, and follows a new name.
    assert.deepEqual(regions[5].shapes, [{ mask: 'screen-1-region-7.png' }]);
    assert.ok(fs.existsSync(path.join(project.folder, 'screen-1-region-7.png')));
    await act.press('#region-list li[data-region="5"]');
    await page.locator('#region-name').fill('sky');
    const renamed = await downloadProject(page, act, scratch, 'renamed');
    assert.deepEqual(renamed.manifest.screens[0].regions[5].shapes, [{ mask: 'screen-1-sky.png' }]);
    assert.ok(fs.existsSync(path.join(renamed.folder, 'screen-1-sky.png')));
    await page.keyboard.press('Control+z');
    assert.ok(project.game.equals(await downloadGame(page, act)), 'the edited project builds to the same bytes');
  } finally {
    await context.close();
  }
}

// The studio reached as a player would: the game page's link, then again
// with the network gone (the worker stored it on that first visit), a
// photograph still becoming a screen.
async function reachedOffline(browser) {
  const own = await startServer(webBuild);
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${own.port}/`);
    await page.locator('#studio-link').click();
    await page.waitForURL(/studio\.html$/);
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]').href.endsWith('studio.webmanifest')), true);
    const wanted = fs.readFileSync(path.join(webBuild, 'studio-files.txt'), 'utf8').split('\n').filter(Boolean);
    assert.ok(wanted.includes('snaphit-studio.wasm') && wanted.includes('studio-play.html'), wanted.join(' '));
    await until('the studio stored for offline use', () => page.evaluate(async (wanted) => {
      const keys = await caches.keys();
      if (keys.length !== 1) return false;
      const cache = await caches.open(keys[0]);
      for (const f of wanted) if (!(await cache.match(f))) return false;
      return true;
    }, wanted));
    await own.stop();  // the network is gone
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await page.setInputFiles('#photo-input', [{ name: photos[0].name, mimeType: 'image/png', buffer: photos[0].bytes }]);
    await until('a screen made offline', async () => (await page.locator('#screen-list li').count()) === 1);
  } finally {
    await context.close();
    await own.stop().catch(() => {});
  }
}

// The project as the studio keeps it in the browser, once it has stored it.
async function stored(page) {
  await page.waitForSelector('body[data-saved="true"]');
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('snaphit-studio');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const get = db.transaction('projects').objectStore('projects').get('current');
      get.onsuccess = () => {
        db.close();
        const p = get.result;
        resolve({
          title: p.title,
          screens: p.screens.map((sc) => ({
            crop: sc.crop,
            regions: sc.regions.map((r) => ({
              name: r.name, clue: r.clue,
              shapes: r.shapes.map((sh) => (sh.kind === 'mask' ? { mask: sh.cells.reduce((n, c) => n + c, 0) }
                : { [sh.kind]: sh.kind === 'polygon' ? sh.pts : sh.n })),
            })),
          })),
        });
      };
      get.onerror = () => reject(get.error);
    };
  }));
}

// One screen from the first photograph, in a fresh browser context; `act`
// by touch when the context has it.
async function freshStudio(browser, port, errors, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, ...options });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => d.accept());
  await page.goto(`http://127.0.0.1:${port}/studio.html`);
  await page.waitForSelector('body[data-ready="true"]');
  await page.setInputFiles('#photo-input', [{ name: photos[0].name, mimeType: 'image/png', buffer: photos[0].bytes }]);
  await until('the screen', async () => (await page.locator('#screen-list li').count()) === 1);
  return { context, page, act: pointer(page, !!options.hasTouch) };
}

// A polygon drawn along the picture's top edge while the status line wraps
// and a refusal shows: the picture never moves, so every corner lands where
// it was placed; while it is open no region's fields can be typed into, and
// a polygon of two corners is dropped, not kept as an empty region.
async function drawingHoldsStill(browser, port, touch, errors) {
  const { context, page, act } = await freshStudio(browser, port, errors, touch
    ? { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true }
    : {});
  try {
    await act.press('[data-tool="rect"]');
    await act.drag([120, 60], [160, 100]);
    await until('the rectangle', async () => (await regionCount(page)) === 1);
    await page.locator('#region-name').fill('nose');
    // Narrow enough for the status to wrap; a refusal showing.
    await page.setViewportSize({ width: touch ? 700 : 900, height: 900 });
    await page.locator('#game-title').click();
    await page.keyboard.type('A title far too long for the list');
    assert.equal(await page.locator('#refusal').isVisible(), true);
    // (In the page, not the window: the test's own taps scroll it.)
    const top = () => page.evaluate(() => document.getElementById('view').getBoundingClientRect().top + window.scrollY);
    const before = await top();
    await act.press('[data-tool="polygon"]');
    const corners = [[10, 1.5], [60, 1], [60.5, 30], [10, 30]];
    for (const [i, c] of corners.entries()) {
      await act.tap(...c);
      assert.equal(await top(), before, `the picture stayed put at corner ${i + 1}`);
      if (i === 0) {
        assert.equal(await page.locator('#region-detail').isVisible(), false, 'no region\'s fields while drawing');
        assert.equal(await page.locator('#finish-shape').isEnabled(), true);
      }
    }
    await act.press('#finish-shape');
    assert.equal(await top(), before, 'the picture stayed put as the shape closed');
    await until('the polygon', async () => (await regionCount(page)) === 2);
    let kept = await stored(page);
    assert.deepEqual(kept.screens[0].regions[1].shapes, [{ polygon: corners }]);
    assert.equal(kept.screens[0].regions[0].name, 'nose', 'the other region kept its name');

    // Two corners, then another tool: dropped, and said.
    await act.press('[data-tool="polygon"]');
    await act.tap(100, 40);
    await act.tap(120, 45);
    await act.press('[data-tool="select"]');
    assert.match(await page.locator('#notice').innerText(), /only 2 corners: it was dropped/);
    assert.equal(await regionCount(page), 2);
  } finally {
    await context.close();
  }
}

// Every kind of edit undone and done again, by the buttons and the keys;
// a delete says so and offers its undo.
async function undoEveryEdit(browser, port, errors) {
  const { context, page, act } = await freshStudio(browser, port, errors);
  try {
    const regions = async () => (await stored(page)).screens[0].regions;
    const undo = () => act.press('#undo'), redo = () => act.press('#redo');
    const keyUndo = () => page.keyboard.press('Control+z'), keyRedo = () => page.keyboard.press('Control+Shift+z');
    // [what, the edit, what it leaves, the undo, the redo]
    const steps = [
      ['a rectangle drawn', async () => { await act.press('[data-tool="rect"]'); await act.drag([20, 20], [60, 50]); },
        (r) => r.length === 1 && r[0].shapes[0].rect.join() === '20,20,40,30', undo, redo],
      ['a name typed', async () => { await page.locator('#region-name').fill('cup'); },
        (r) => r[0].name === 'cup', keyUndo, keyRedo],
      ['a clue typed', async () => {
        await page.locator('#clue-fields input[data-level="0"][data-line="0"]').click();
        await page.keyboard.type('The cup');
      }, (r) => r[0].clue[0][0] === 'The cup', keyUndo, keyRedo],
      ['a corner dragged', async () => { await act.press('[data-tool="select"]'); await act.drag([60, 50], [70, 56]); },
        (r) => r[0].shapes[0].rect.join() === '20,20,50,36', undo, redo],
      ['a region moved', async () => { await act.drag([30, 30], [40, 35]); },
        (r) => r[0].shapes[0].rect.join() === '30,25,50,36', keyUndo, keyRedo],
      ['a brush stroke', async () => { await act.press('[data-tool="brush"]'); await act.drag([150, 100], [180, 110]); },
        (r) => r[0].shapes.length === 2 && r[0].shapes[1].mask > 20, undo, redo],
      ['a polygon drawn', async () => {
        await act.press('[data-tool="polygon"]');
        for (const c of [[120, 20], [160, 20], [160, 60], [120, 20]]) await act.tap(...c);
      }, (r) => r.length === 2 && r[1].shapes[0].polygon.length === 3, keyUndo, keyRedo],
      ['a corner added from an edge', async () => {
        await act.press('[data-tool="select"]');
        await act.drag([140, 40], [130, 50]);  // the middle of the edge from (160, 60) back to (120, 20)
      }, (r) => r[1].shapes[0].polygon.length === 4 && r[1].shapes[0].polygon[3].join() === '130,50', undo, redo],
      ['a corner removed', async () => {
        await act.drag([130, 50], [130, 50]);  // chosen by its handle
        await act.press('#remove-corner');
      }, (r) => r[1].shapes[0].polygon.length === 3, keyUndo, keyRedo],
      ['a region deleted', async () => {
        await act.press('#region-delete');
        assert.match(await page.locator('#notice').innerText(), /Deleted the region "region 2"/);
      }, (r) => r.length === 1, () => act.press('#notice-undo'), keyRedo],
      ['a crop moved', async () => {
        await act.press('[data-tool="crop"]');
        await settle(300);
        await act.drag([100, 75], [90, 75]);
      }, async () => (await stored(page)).screens[0].crop.x < 60, undo, redo],
    ];
    for (const [what, edit, holds, undoIt, redoIt] of steps) {
      const before = JSON.stringify(await stored(page));
      await edit();
      await until(`${what}: done`, async () => holds(await regions()));
      const after = JSON.stringify(await stored(page));
      await undoIt();
      await until(`${what}: undone`, async () => JSON.stringify(await stored(page)) === before);
      await redoIt();
      await until(`${what}: done again`, async () => JSON.stringify(await stored(page)) === after);
    }
    await act.press('[data-tool="select"]');
  } finally {
    await context.close();
  }
}

// Typing as a parent types: curly quotes, dashes and ellipses in their plain
// forms, an emoji left out and said beside the field, a long clue wrapped;
// the same clue on every level as a start; the level texts named by their
// screen; the information page held to the width the game draws it at; the
// status counting a region no clue asks as a warning.
async function typing(browser, port, errors) {
  const { context, page, act } = await freshStudio(browser, port, errors);
  try {
    await act.press('[data-tool="rect"]');
    await act.drag([20, 20], [60, 50]);
    await until('the region', async () => (await regionCount(page)) === 1);
    const clue = (k, n) => page.locator(`#clue-fields input[data-level="${k}"][data-line="${n}"]`);
    await clue(0, 0).click();
    await page.keyboard.type('It\u2019s the \u201cbig\u201d cup \u2014 on the left\u2026');
    assert.deepEqual([await clue(0, 0).inputValue(), await clue(0, 1).inputValue()],
      ['It\'s the "big" cup - on', 'the left...']);
    await clue(0, 2).fill('a cat \u{1F431} too');
    assert.equal(await clue(0, 2).inputValue(), 'a cat  too');
    assert.match(await page.locator('#clue-fields .field-note').innerText(), /"\u{1F431}" is not in the game's letters/u);
    await page.locator('#same-clue').click();
    for (const k of [1, 2, 3]) assert.equal(await clue(k, 1).inputValue(), 'the left...', `level ${k} starts from level 0's clue`);
    let kept = await stored(page);
    assert.deepEqual(kept.screens[0].regions[0].clue[3], ['It\'s the "big" cup - on', 'the left...', 'a cat  too']);

    await act.press('#level-texts summary');
    assert.match(await page.locator('#level-texts summary').innerText(), /^Screen 1: /);
    assert.match(await page.locator('#level-fields legend').first().innerText(), /^Screen 1, level 0/);
    await act.press('#info-text summary');
    await page.locator('#info-lines').click();
    await page.keyboard.type('This game was made by the four of us on a rainy day');
    assert.equal(await page.locator('#info-lines').inputValue(), 'This game was made by the four of\nus on a rainy day',
      'a line of the information page wraps at its 35 letters');

    // A second region, no clue yet: a warning once the game builds.
    await page.locator('#game-code').fill('CUPS');
    await page.locator('#game-title').fill('Cups');
    await act.press('[data-tool="rect"]');
    await act.drag([100, 20], [140, 50]);
    await page.locator('#clue-fields input[data-level="0"][data-line="0"]').fill('The plate');
    await page.locator('#same-clue').click();
    await act.press('[data-tool="rect"]');
    await act.drag([100, 80], [140, 110]);
    await until('a warning counted', async () => /Ready to play: 1 screen, 1 warning/.test(await page.locator('#status').innerText()));
    await act.press('#check');
    await until('the check', async () => /no clue asks "region 3"/.test(await page.locator('#report').innerText()), 60000);
    assert.doesNotMatch(await page.locator('#report').innerText(), /clues\[|screens\[|studio\.snp|at index/);
  } finally {
    await context.close();
  }
}

// The crop moved and made smaller: the regions stay on their things.
async function regionsFollowTheCrop(browser, port, errors) {
  const { context, page, act } = await freshStudio(browser, port, errors);
  try {
    const thing = photos[0].things[1];  // the blue door, a rectangle
    const at = find(await fittedPicture(page, 0), thing.colour);
    await act.press('[data-tool="rect"]');
    await act.drag([at.x1, at.y1], [at.x2 + 1, at.y2 + 1]);
    await until('the region', async () => (await regionCount(page)) === 1);
    await act.press('[data-tool="crop"]');
    await settle(300);
    // The 640x400 photograph is shown 1.25 view pixels to one of its own,
    // from view y 50; a cell is 4 view pixels.
    await act.drag([100, 75], [110, 70]);  // the frame moved
    await until('the crop moved', async () => (await stored(page)).screens[0].crop.x > 70);
    const c = (await stored(page)).screens[0].crop;
    const corner = [c.x * 1.25 / 4, (50 + (c.y + c.w * 0.75) * 1.25) / 4];
    await act.drag(corner, [corner[0] + 30, corner[1] - 22.5]);  // and made smaller by its bottom left corner
    await until('the crop smaller', async () => (await stored(page)).screens[0].crop.w < c.w - 20);
    await act.press('[data-tool="select"]');
    const now = find(await fittedPicture(page, 0), thing.colour);
    const [x, y, w, h] = (await stored(page)).screens[0].regions[0].shapes[0].rect;
    for (const [got, want] of [[x, now.x1], [y, now.y1], [x + w, now.x2 + 1], [y + h, now.y2 + 1]])
      assert.ok(Math.abs(got - want) <= 1.5, `the rectangle ${[x, y, w, h]} on the door at ${JSON.stringify(now)}`);
    assert.ok(now.x2 - now.x1 > at.x2 - at.x1 + 3, 'the smaller crop shows the door larger');
  } finally {
    await context.close();
  }
}

// Several regions for one thing: the second found with the first's clue;
// and one region in two clues (an eye in "both eyes" and in "the left
// eye"), kept through the project zip and the game file opened again.
async function twoRegionsOneClue(browser, port, errors, scratch) {
  const { context, page, act } = await freshStudio(browser, port, errors, { acceptDownloads: true });
  try {
    await act.press('[data-tool="ellipse"]');
    await act.drag([20, 20], [40, 40]);
    await page.locator('#region-name').fill('left eye');
    await page.locator('#clue-fields input[data-level="0"][data-line="0"]').fill('Both eyes');
    await page.locator('#same-clue').click();
    await act.press('[data-tool="ellipse"]');
    await act.drag([60, 20], [80, 40]);
    await page.locator('#region-name').fill('right eye');
    await page.locator('#region-with').selectOption({ label: 'the clue of "left eye"' });
    assert.equal(await page.locator('#clue-fields fieldset').count(), 0, 'no clue fields of its own');
    assert.match(await page.locator('#region-list li[data-region="1"] .note').innerText(), /with "left eye"/);
    const [download] = await Promise.all([page.waitForEvent('download'), act.press('#download-project')]);
    const zipFile = path.join(scratch, 'eyes.zip');
    await download.saveAs(zipFile);
    const folder = path.join(scratch, 'eyes');
    execFileSync('python3', ['-m', 'zipfile', '-e', zipFile, folder]);
    const m = JSON.parse(fs.readFileSync(path.join(folder, 'game.json'), 'utf8'));
    assert.deepEqual(m.screens[0].clues[0].regions, ['left eye', 'right eye']);

    await act.press('[data-tool="rect"]');
    await act.drag([10, 50], [50, 60]);
    await page.locator('#region-name').fill('brows');
    await page.locator('#clue-fields input[data-level="0"][data-line="0"]').fill('The left eye');
    await page.locator('#same-clue').click();
    await act.press('[data-tool="select"]');
    await act.press('#region-list li[data-region="0"]');
    await page.locator('#region-also input[type="checkbox"]').check();
    assert.match(await page.locator('#region-list li[data-region="0"] .note').innerText(), /also for "brows"/);
    const both = await downloadProject(page, act, scratch, 'two-clues');
    assert.deepEqual(both.manifest.screens[0].clues.map((c) => c.regions), [['left eye', 'right eye'], ['brows', 'left eye']]);
    const asked = runMake(['clues', path.join(both.folder, 'game.json')]);
    assert.match(asked.stdout, /brows.*left eye/s, `the game file's second clue takes the eye too: ${asked.stdout}`);
    await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));
    const game = await downloadGame(page, act);
    assert.ok(game.equals(both.game), 'the studio builds what snaphit-make builds');

    // Opened again: the project zip, then the game file, each giving the same game.
    for (const [file, name] of [[path.join(scratch, 'two-clues.zip'), 'zip'], [path.join(scratch, 'two-clues.snp'), 'game file']]) {
      await page.setInputFiles('#game-input', file);
      await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));
      await act.press('#region-list li[data-region="0"]');
      assert.equal(await page.locator('#region-also input[type="checkbox"]:checked').count(), 1, `${name}: the eye still in two clues`);
      assert.ok((await downloadGame(page, act)).equals(game), `${name} opened again builds the same game`);
    }
    // Made elsewhere: "The left eye" asks the eye alone, which "Both eyes"
    // takes too; opened, the studio keeps both clues.
    both.manifest.screens[0].clues[1].regions = ['left eye'];
    fs.writeFileSync(path.join(both.folder, 'game.json'), JSON.stringify(both.manifest));
    const shared = path.join(scratch, 'shared-eye.snp');
    const made = runMake(['game', path.join(both.folder, 'game.json'), '-o', shared]);
    assert.equal(made.status, 0, made.stderr);
    await page.setInputFiles('#game-input', shared);
    await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));
    const reopened = path.join(scratch, 'shared-eye-again.snp');
    fs.writeFileSync(reopened, await downloadGame(page, act));
    const listed = runMake(['clues', reopened]).stdout;
    assert.match(listed, /"The left eye" -> region-0\n/, listed);
    assert.match(listed, /"Both eyes" -> region-0, region-1\n/, listed);
  } finally {
    await context.close();
  }
}

// The project zip opened again gives the same zip (with its photographs,
// so a screen can be cropped again); a game file with scores keeps them
// until they are cleared.
async function roundTrips(browser, port, gameFile, scratch, errors) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => d.accept());
  try {
    await page.goto(`http://127.0.0.1:${port}/studio.html`);
    await page.waitForSelector('body[data-ready="true"]');
    const act = pointer(page, false);
    const zip = path.join(scratch, 'project.zip');
    await page.setInputFiles('#game-input', zip);
    await until('the project\'s screens', async () => (await page.locator('#screen-list li').count()) === 2);
    await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));
    const [again] = await Promise.all([page.waitForEvent('download'), act.press('#download-project')]);
    assert.ok(fs.readFileSync(await again.path()).equals(fs.readFileSync(zip)), 'the project zip opened and downloaded is the same bytes');
    assert.ok((await stored(page)).screens[0].crop, 'its screens can be cropped again');

    // Scores put in by hand, as a played game would have them.
    const folder = path.join(scratch, 'scored');
    assert.equal(runMake(['extract', gameFile, '-o', folder]).status, 0);
    const m = JSON.parse(fs.readFileSync(path.join(folder, 'manifest.json'), 'utf8'));
    m.scores = [['FAMLY' + 'ANNA'.padEnd(7) + '1234'.padStart(5) + ' 2.5' + ' 90%']];
    fs.writeFileSync(path.join(folder, 'manifest.json'), JSON.stringify(m));
    const scored = path.join(scratch, 'scored.snp');
    const made = runMake(['game', path.join(folder, 'manifest.json'), '-o', scored]);
    assert.equal(made.status, 0, made.stdout + made.stderr);
    await page.setInputFiles('#game-input', scored);
    await until('the scores said', async () => /holds the 1 high score/.test(await page.locator('#scores-note').innerText()));
    await until('the game to build', async () => /Ready to play/.test(await page.locator('#status').innerText()));
    assert.ok((await downloadGame(page, act)).equals(fs.readFileSync(scored)), 'downloaded with its scores');
    await act.press('#clear-scores');
    assert.ok((await downloadGame(page, act)).equals(fs.readFileSync(gameFile)), 'cleared, the game as it was made');
  } finally {
    await context.close();
  }
}

// Two tabs on the same work: the one that is behind is told and shown the
// other's work; nothing is overwritten in silence.
async function twoTabs(browser, port, errors) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    const open = async () => {
      const page = await context.newPage();
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(`http://127.0.0.1:${port}/studio.html`);
      await page.waitForSelector('body[data-ready="true"]');
      return page;
    };
    const a = await open(), b = await open();
    await a.setInputFiles('#photo-input', [{ name: photos[0].name, mimeType: 'image/png', buffer: photos[0].bytes }]);
    await until('tab A\'s screen stored', async () => (await stored(a)).screens.length === 1);
    await b.locator('#game-code').fill('TABB');
    await until('tab B told', () => b.locator('#elsewhere').isVisible());
    await settle(300);
    const kept = await stored(a);
    assert.equal(kept.screens.length, 1, 'tab A\'s photograph is still stored');
    await b.locator('#elsewhere-reload').click();
    await b.waitForSelector('body[data-ready="true"]');
    assert.equal(await b.locator('#screen-list li').count(), 1, 'tab B shows tab A\'s work');
    // Tab B's choice to keep its own work over A's is a choice, not a race.
    await b.locator('#game-title').fill('From B');
    await until('B stored', async () => (await stored(b)).title === 'From B');
    await a.locator('#game-title').fill('From A');
    await until('tab A told', () => a.locator('#elsewhere').isVisible());
    await a.locator('#elsewhere-keep').click();
    await until('A kept over B', async () => (await stored(a)).title === 'From A');
    assert.equal((await stored(a)).screens.length, 1);
  } finally {
    await context.close();
  }
}

// A phone held upright: the picture as wide as the screen, the chosen
// region's clue fields on the screen with it, two fingers zooming the
// picture without drawing.
async function onAPhone(browser, port, errors) {
  const { context, page, act } = await freshStudio(browser, port, errors,
    { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  try {
    const view = await page.locator('#view').boundingBox();
    assert.equal(Math.round(view.width), 390, 'the picture is as wide as the screen');
    await act.press('[data-tool="rect"]');
    await act.drag([60, 40], [120, 90]);
    await until('the region', async () => (await regionCount(page)) === 1);
    const field = await page.locator('#clue-fields input[data-level="0"][data-line="0"]').boundingBox();
    const picture = await page.locator('#view').boundingBox();
    assert.ok(field && field.y >= 0 && field.y + field.height <= 844, `the clue field is on the screen (at ${field && field.y})`);
    assert.ok(picture.y + picture.height / 2 > 0 && picture.y < 844 / 2, 'and the picture with it');
    await page.locator('#clue-fields input[data-level="0"][data-line="0"]').fill('The ball');
    // Two fingers spread apart over the picture.
    const cdp = await context.newCDPSession(page);
    const cx = picture.x + picture.width / 2, cy = picture.y + picture.height / 2;
    const fingers = (d) => [{ x: cx - d, y: cy, id: 1 }, { x: cx + d, y: cy, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(30) });
    for (let d = 40; d <= 110; d += 10) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await settle(300);
    const zoomed = await page.locator('#view').boundingBox();
    assert.ok(zoomed.width > 390 * 2.5, `zoomed to ${zoomed.width} px`);
    assert.equal(Math.round((await page.locator('#canvas-box').boundingBox()).width), 390, 'in a box as wide as the screen');
    assert.equal(await regionCount(page), 1, 'the fingers drew nothing');
    assert.equal((await stored(page)).screens[0].regions[0].shapes[0].rect.join(), '60,40,60,50');
    await act.press('#zoom-out');
    assert.equal(Math.round((await page.locator('#view').boundingBox()).width), 390);
  } finally {
    await context.close();
  }
}

// --- the whole story on a phone ------------------------------------------------

// Photographs as a phone makes them: the pixels stored as the sensor saw
// them and the real EXIF header of a phone saying how to turn them, here
// set to `orientation`.
const phones = [
  { header: 'has-lens-info.jpg', maker: 'iPhone 4S', orientation: 6 },
  { header: '2011-05-07-13-02-49-sep-2011-05-07-13-02-49a.jpg', maker: 'HTC', orientation: 8 },
  { header: '2011-01-24-22-06-02-sep-2011-01-24-22-06-02a.jpg', maker: 'Nokia', orientation: 3 },
];
// A JPEG's APPn segments (its headers, `exif` the first EXIF one) and the rest after them.
function jpegSegments(b) {
  let at = 2, exif = null;
  while (at + 4 <= b.length && b[at] === 0xff && b[at + 1] >= 0xe0 && b[at + 1] <= 0xef) {
    const end = at + 2 + b.readUInt16BE(at + 2);
    if (!exif && b[at + 1] === 0xe1 && b.toString('latin1', at + 4, at + 10) === 'Exif\0\0') exif = b.subarray(at, end);
    at = end;
  }
  return { exif, rest: b.subarray(at) };
}
// The orientation tag of the first EXIF segment set to `value`.
function setOrientation(headers, value) {
  const b = Buffer.from(headers);
  for (let at = 0; at + 4 <= b.length; at += 2 + b.readUInt16BE(at + 2)) {
    if (b[at + 1] !== 0xe1 || b.toString('latin1', at + 4, at + 10) !== 'Exif\0\0') continue;
    const tiff = at + 10, little = b[tiff] === 0x49;
    const u16 = (p) => (little ? b.readUInt16LE(p) : b.readUInt16BE(p));
    const ifd = tiff + (little ? b.readUInt32LE(tiff + 4) : b.readUInt32BE(tiff + 4));
    for (let i = 0; i < u16(ifd); i++) {
      const entry = ifd + 2 + 12 * i;
      if (u16(entry) !== 0x0112) continue;
      if (little) b.writeUInt16LE(value, entry + 8); else b.writeUInt16BE(value, entry + 8);
      return b;
    }
  }
  throw new Error('no orientation tag to set');
}
// Where seen pixel (x, y) of a photograph seen w x h is stored, turned as
// `orientation` says (the stored picture is h x w for 6 and 8).
function storedAt(orientation, w, h, x, y) {
  if (orientation === 6) return [y, w - 1 - x];
  if (orientation === 8) return [h - 1 - y, x];
  if (orientation === 3) return [w - 1 - x, h - 1 - y];
  return [x, y];
}
// A photograph seen `w` x `h` with its things, stored turned and encoded
// by the browser as a JPEG, then given the phone's header.
async function phonePhoto(page, phone, w, h, things, name) {
  const turned = phone.orientation >= 5;
  const sw = turned ? h : w, sh = turned ? w : h;
  const rgb = Buffer.alloc(sw * sh * 3);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const thing = things.find((t) => t.inside(x, y));
      const c = thing ? thing.colour : [40 + (x % 30), 110 + ((y >> 4) % 20), 90];
      const [sx, sy] = storedAt(phone.orientation, w, h, x, y);
      rgb.set(c, (sy * sw + sx) * 3);
    }
  }
  const encoded = Buffer.from(await page.evaluate(async ({ sw, sh, rgb }) => {
    const canvas = new OffscreenCanvas(sw, sh);
    const g = canvas.getContext('2d');
    const image = g.createImageData(sw, sh);
    for (let i = 0; i < sw * sh; i++) {
      image.data.set([rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255], i * 4);
    }
    g.putImageData(image, 0, 0);
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.95 });
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  }, { sw, sh, rgb: Array.from(rgb) }));
  const own = jpegSegments(encoded);  // the browser's JFIF segment left out
  // The phone's EXIF segment as it wrote it, first, as phones put it.
  const header = setOrientation(jpegSegments(fs.readFileSync(path.join(phoneHeaders, phone.header))).exif, phone.orientation);
  return { name, mimeType: 'image/jpeg', buffer: Buffer.concat([Buffer.from([0xff, 0xd8]), header, own.rest]) };
}

// Nothing in the manifest's words, the tool's options or file names.
function plainWords(text, where) {
  assert.doesNotMatch(text, /\w\[\d+\]|--\w|\bjson\b|\.snp\b.*:|\bFAILED\b|\bplaytest\b/i, `${where}: "${text}"`);
}
// Every control the story uses is on the screen and not under anything.
async function reachable(page, selector) {
  const l = page.locator(selector);
  await l.scrollIntoViewIfNeeded();
  const box = await l.boundingBox();
  assert.ok(box && box.x >= 0 && box.x + box.width <= 390.5 && box.width > 0, `${selector} is on the screen: ${JSON.stringify(box)}`);
  const onTop = await page.evaluate(({ selector, x, y }) => {
    const e = document.elementFromPoint(x, y), wanted = document.querySelector(selector);
    return !!e && (e === wanted || wanted.contains(e) || e.contains(wanted));
  }, { selector, x: box.x + box.width / 2, y: box.y + box.height / 2 });
  assert.ok(onTop, `${selector} is not covered`);
}

// The "Done when" story at a phone's size: from the game's page through its
// link to the studio, three screens made from three phone photographs (each
// turned as its phone says), a mistake undone, a screen cropped again with
// its regions following, the game downloaded (it checks and plays through)
// and played on the page to a find.
async function aParentOnAPhone(browser, port, errors) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
    deviceScaleFactor: 3, acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => d.accept());
  const act = pointer(page, true);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'snaphit-phone-'));
  scratches.push(scratch);
  const shots = shotsDir || scratch;
  const snap = (name) => page.screenshot({ path: path.join(shots, `phone-${name}.png`) });
  const said = async () => {
    for (const id of ['#status', '#notice', '#refusal', '#tool-hint'])
      if (await page.locator(id).isVisible()) plainWords(await page.locator(id).innerText(), id);
  };
  try {
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.locator('#studio-link').tap();
    await page.waitForURL(/studio\.html$/);
    await page.waitForSelector('body[data-ready="true"]');
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'nothing wider than the phone');
    await snap('1-opened');
    for (const id of ['#add-photos', '#game-code', '#game-title', '#download-game', '#play', '#check'])
      await reachable(page, id);

    await page.locator('#game-code').tap();
    await page.keyboard.type('PHONE');
    await page.locator('#game-title').tap();
    await page.keyboard.type('Our walk');
    // Three photographs: two taken upright (turned a quarter each way), one upside down.
    const seen = [
      { w: 480, h: 640, things: [
        { colour: red, inside: inDisc(120, 230, 50), kind: 'ellipse', name: 'ball' },
        { colour: blue, inside: inBox(300, 330, 420, 450), kind: 'rect', name: 'door' },
        { colour: yellow, inside: inDiamond(180, 400, 55), kind: 'polygon', name: 'kite' }] },
      { w: 480, h: 640, things: [
        { colour: pink, inside: inBox(60, 200, 170, 290), kind: 'rect', name: 'towel' },
        { colour: white, inside: inDisc(340, 260, 45), kind: 'ellipse', name: 'cloud' },
        { colour: yellow, inside: inDiamond(240, 400, 60), kind: 'polygon', name: 'star' }] },
      { w: 640, h: 480, things: [
        { colour: blue, inside: inDisc(140, 120, 60), kind: 'ellipse', name: 'pond' },
        { colour: red, inside: inBox(400, 80, 560, 200), kind: 'rect', name: 'shed' },
        { colour: pink, inside: inDiamond(320, 340, 70), kind: 'polygon', name: 'gate' }] },
    ];
    const files = [];
    for (let s = 0; s < 3; s++) files.push(await phonePhoto(page, phones[s], seen[s].w, seen[s].h, seen[s].things, `IMG_00${s + 1}.jpg`));
    await page.setInputFiles('#photo-input', files);
    await until('three screens', async () => (await page.locator('#screen-list li').count()) === 3);
    await snap('2-photos');

    for (let s = 0; s < 3; s++) {
      await act.press(`#screen-list li[data-screen="${s}"]`);
      await act.press('[data-tool="select"]');
      const pixel = await fittedPicture(page, s);
      const at = seen[s].things.map((t) => find(pixel, t.colour));
      // As the photograph is seen: the first thing above and left of the second.
      assert.ok(at[0].cy < at[1].cy && at[0].cx < at[1].cx, `screen ${s + 1} turned as the ${phones[s].maker} said`);
      for (let n = 0; n < 3; n++) {
        const thing = seen[s].things[n], b = at[n];
        const before = await regionCount(page);
        if (thing.kind === 'polygon') {
          await act.press('[data-tool="polygon"]');
          const corners = [[b.cx, b.y1], [b.x2 + 1, b.cy], [b.cx, b.y2 + 1], [b.x1, b.cy]];
          for (const c of corners) await act.tap(...c);
          await act.tap(...corners[0]);
          await until(`the ${thing.name}`, async () => (await regionCount(page)) === before + 1);
          const drawn = (await stored(page)).screens[s].regions[n].shapes[0].polygon;
          assert.equal(drawn.length, 4, `the ${thing.name}'s four corners`);
          drawn.forEach((p, i) => assert.ok(Math.abs(p[0] - corners[i][0]) <= 0.5 && Math.abs(p[1] - corners[i][1]) <= 0.5,
            `corner ${i} of the ${thing.name} at ${p}, placed at ${corners[i]}`));
        } else {
          await act.press(`[data-tool="${thing.kind}"]`);
          await act.drag([b.x1, b.y1], [b.x2 + 1, b.y2 + 1]);
          await until(`the ${thing.name}`, async () => (await regionCount(page)) === before + 1);
        }
        if (s === 0 && n === 0) await snap('3-drawn');
        await reachable(page, '#region-name');
        await page.locator('#region-name').fill(thing.name);
        const first = page.locator('#clue-fields input[data-level="0"][data-line="0"]');
        await reachable(page, '#clue-fields input[data-level="0"][data-line="0"]');
        await first.tap();
        await page.keyboard.type(clueText(thing.name, 0, n));
        await reachable(page, '#same-clue');
        await page.locator('#same-clue').tap();
        if (s === 0 && n === 0) await snap('4-clue');
        await said();
        thing.at = b;
      }
      await act.press('[data-tool="select"]');
    }
    await until('the game to build', async () => /Ready to play: 3 screens/.test(await page.locator('#status').innerText()));
    await said();

    // A mistake: the kite deleted; Undo brings it back with its clues.
    await act.press('#screen-list li[data-screen="0"]');
    await act.press('#region-list li[data-region="2"]');
    await reachable(page, '#region-delete');
    await page.locator('#region-delete').tap();
    assert.equal(await regionCount(page), 2);
    await reachable(page, '#notice-undo');
    await snap('5-deleted');
    await page.locator('#notice-undo').tap();
    await until('the kite back', async () => (await regionCount(page)) === 3);
    await act.press('#region-list li[data-region="2"]');
    assert.equal(await page.locator('#region-name').inputValue(), 'kite');
    assert.equal(await page.locator('#clue-fields input[data-level="3"][data-line="0"]').inputValue(), clueText('kite', 0, 2));

    // Screen 1 cropped again, lower: the door's rectangle goes with the door.
    const crop = (await stored(page)).screens[0].crop;
    await act.press('[data-tool="crop"]');
    await settle(300);
    await snap('6-crop');
    // The whole 480x640 photograph in the 800x600 view: 0.9375 view pixels
    // to one of its own from view x 175; a cell is 4 view pixels.
    const centre = [(175 + (crop.x + crop.w / 2) * 0.9375) / 4, ((crop.y + crop.w * 0.375) * 0.9375) / 4];
    await act.drag(centre, [centre[0], centre[1] + 12]);
    await until('the crop moved', async () => (await stored(page)).screens[0].crop.y > crop.y + 20);
    await act.press('[data-tool="select"]');
    const door = find(await fittedPicture(page, 0), blue);
    const [x, y, w, h] = (await stored(page)).screens[0].regions[1].shapes[0].rect;
    for (const [got, want] of [[x, door.x1], [y, door.y1], [x + w, door.x2 + 1], [y + h, door.y2 + 1]])
      assert.ok(Math.abs(got - want) <= 1.5, `the rectangle ${[x, y, w, h]} on the door at ${JSON.stringify(door)}`);
    for (const thing of seen[0].things) thing.at = find(await fittedPicture(page, 0), thing.colour);
    await until('the game to build', async () => /Ready to play: 3 screens/.test(await page.locator('#status').innerText()));
    await said();

    // Check, in plain words.
    await reachable(page, '#check');
    await page.locator('#check').tap();
    await until('the check', async () => /play-test found nothing wrong/.test(await page.locator('#report').innerText()), 60000);
    await reachable(page, '#report-close');
    for (const line of await page.locator('#report-lines li').allInnerTexts()) plainWords(line, 'the check');
    await snap('7-check');
    await page.locator('#report-close').tap();

    // The game downloaded: the game takes it and it plays through.
    await reachable(page, '#download-game');
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download-game').tap()]);
    const gameFile = path.join(scratch, download.suggestedFilename());
    await download.saveAs(gameFile);
    const checked = runMake(['check', gameFile]);
    assert.equal(checked.status, 0, `snaphit-make check: ${checked.stdout}${checked.stderr}`);
    const played = runMake(['playtest', gameFile, '--seed', '1', '--seeds', '3']);
    assert.equal(played.status, 0, `snaphit-make playtest: ${played.stdout}${played.stderr}`);

    // And played on the page to a find.
    await reachable(page, '#play');
    await page.locator('#play').tap();
    await playToAHit(page, true, seen[0].things);
    await snap('8-played');
    await reachable(page, '#player-back');
    await page.locator('#player-back').tap();
    assert.equal(await regionCount(page), 3);
  } catch (e) {
    await page.screenshot({ path: path.join(os.tmpdir(), 'studio-failure-phone.png') }).catch(() => {});
    throw e;
  } finally {
    await context.close();
  }
}

async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `${name}.png`) });
}

test('the studio', { skip }, async (t) => {
  const { port, stop } = await startServer(webBuild);
  const browser = await launch();
  const errors = [];
  try {
    await t.test('reached from the game page\'s link, and offline after that visit', () => reachedOffline(browser));
    for (const touch of [false, true])
      await t.test(`drawing holds the picture still (${touch ? 'touch' : 'mouse'})`, () => drawingHoldsStill(browser, port, touch, errors));
    await t.test('every edit undone and done again', () => undoEveryEdit(browser, port, errors));
    let mouseGame = null;
    await t.test('a whole game made with the mouse', async (t) => {
      mouseGame = (await makeAGame(browser, port, false, t, errors)).gameFile;
    });
    await t.test('a game file opened for editing', async () => {
      assert.ok(mouseGame, 'the mouse run made its game');
      await openAndEdit(browser, port, mouseGame, scratches[0], errors);
    });
    await t.test('round trips: the project zip, and a game file\'s scores', () => roundTrips(browser, port, mouseGame, scratches[0], errors));
    await t.test('typing as a parent types', () => typing(browser, port, errors));
    await t.test('two tabs on the same work', () => twoTabs(browser, port, errors));
    await t.test('on a phone', () => onAPhone(browser, port, errors));
    await t.test('the regions follow the crop', () => regionsFollowTheCrop(browser, port, errors));
    await t.test('two regions found with one clue, one region in two', () => twoRegionsOneClue(browser, port, errors, scratches[0]));
    const noHeaders = !fs.existsSync(phoneHeaders) && `no phones' headers in ${phoneHeaders} (scripts/setup.sh)`;
    await t.test('the whole story on a phone', { skip: noHeaders }, () => aParentOnAPhone(browser, port, errors));
    await t.test('a whole game made with touch alone', async (t) => {
      await makeAGame(browser, port, true, t, errors);
    });
  } finally {
    for (const dir of scratches) fs.rmSync(dir, { recursive: true, force: true });
    await browser.close();
    await stop();
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
