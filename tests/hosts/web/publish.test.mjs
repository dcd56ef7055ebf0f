// A game published as one HTML file (snaphit-make publish) opened from the
// disk in Chromium with the network off: it plays the demo's quick game to a
// name in the high-score tables, keeps the score across a reload, and asks
// for nothing outside the file. Two published pages keep their stores apart.
//
// Needs build-web/ with publish-page.html (make web), snaphit-make, the demo
// files, playwright-core and a chromium on PATH; says "web test skipped: ..."
// when one is missing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import {
  browserOrSkip, screen, clickAt, until, settle, homeShown, makeTool, demoDir, publishPage, publishNeeds,
} from './helpers.mjs';

const tool = makeTool, demo = demoDir, template = publishPage;
// docs/sharing.md's pictures are shot here when this names a folder.
const shotsDir = process.env.SNAPHIT_SHARING_SHOTS || '';

const { launch, skip } = await browserOrSkip(publishNeeds);

const NAME = 'OFFLINE';  // seven letters: the whole name field

// The demo's screens, told apart as the installed game's test tells them:
// the side panel's buttons on show during a clue; the prompt box of a
// "Click to" wait; the name entry's grey.
const near = (p, want, slack = 12) => p.every((v, i) => Math.abs(v - want[i]) <= slack);
const sameRgb = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const within = (s, x1, y1, x2, y2, test) => {
  let n = 0;
  for (let y = y1; y <= y2; y++) for (let x = x1; x <= x2; x++) if (test(s.pixel(x, y))) n++;
  return n;
};
function buttonsShown(s) {
  const face = s.pixel(222, 163);
  const corners = [[216, 164], [311, 164], [216, 192], [311, 192]].map(([x, y]) => s.pixel(x, y));
  const box = corners.find((c) => corners.filter((d) => sameRgb(c, d)).length >= 3);
  return [[304, 163], [222, 177], [304, 177]].every(([x, y]) => sameRgb(s.pixel(x, y), face)) &&
    box !== undefined && !sameRgb(box, face);
}
// The prompt box in palette entry 14, lit (18, 28, 14) or dark (6, 15, 9).
const promptShown = (s) =>
  within(s, 214, 160, 312, 194, (p) => near(p, [73, 113, 57], 6) || near(p, [24, 61, 36], 6)) > 1500;
function nameEntryShown(s) {
  const edge = s.pixel(4, 100);
  return sameRgb(edge, s.pixel(315, 100)) && sameRgb(edge, s.pixel(160, 198)) && near(edge, [65, 65, 65]) &&
    near(s.pixel(76, 166), [194, 194, 194]);
}
// The name entry takes keys once it shows its hand pointer, put below the
// name box: keys typed before are dropped with the game's own flush.
const entryColours = [[65, 65, 65], [223, 223, 182], [4, 190, 4], [4, 142, 4], [194, 194, 194]];
const entryPointerShown = (s) =>
  within(s, 200, 172, 240, 199, (p) => !entryColours.some((c) => near(p, c, 3))) > 10;
function differing(a, b) {
  let n = 0;
  for (let y = 0; y < 200; y++) for (let x = 0; x < 320; x++) if (!sameRgb(a.pixel(x, y), b.pixel(x, y))) n++;
  return n;
}
// The picture (the game's pointer moves over it, nothing else does), and
// the score counter.
const area = (s, x1, y1, x2, y2) => {
  let text = '';
  for (let y = y1; y <= y2; y++) for (let x = x1; x <= x2; x++) text += s.pixel(x, y).join(',') + ';';
  return text;
};
const picture = (s) => area(s, 6, 5, 205, 154);
// The time marker's top row: it starts at row 36, and CAM pulls from row 54
// on. (Column 303 is the track's own, which the marker leaves free.)
const markerTop = (s) => {
  for (let y = 36; y < 149; y++) if (!sameRgb(s.pixel(307, y), s.pixel(303, y))) return y;
  return 0;
};
const scoreShown = (s) => area(s, 236, 136, 276, 146);

// Where the test clicks to answer a "Click to" prompt: any click answers it,
// and should the prompt be gone when the click comes, this place is neither
// the pausing corner of the play (the pointer stops short of it) nor a
// button of the pause.
const GO_ON = [540, 120];

// CAM on and Play; each prompt answered; one hit where CAM pulls the pointer
// (the press without a move lands where the game put it), or where it
// already rests when CAM begins (the asked thing may lie under the pointer
// from the start, and CAM then leaves it); a clue that runs out first, or a
// press that misses, is tried again on the next clue. Then
// misses until the pins run out, the name typed once the entry takes keys,
// and back home.
async function playWithCam(page, name) {
  await until('the home screen', () => homeShown(page));
  const home = await screen(page);
  await clickAt(page, 224, 152);  // sound off: the tones would hold the game up
  await clickAt(page, 400, 152);  // CAM on
  await clickAt(page, 173, 170);  // Play
  const untilClue = () => until('a clue', async () => {
    const s = await screen(page);
    if (buttonsShown(s)) return true;
    if (promptShown(s)) {
      await clickAt(page, ...GO_ON);
      await settle(400);
    }
    return false;
  }, 30000);
  await untilClue();
  const noScore = scoreShown(await screen(page));
  await until('a hit', async () => {
    await untilClue();
    const start = picture(await screen(page));
    let last = start, still = 0, moved = false;
    await until('CAM to bring the pointer to rest', async () => {
      const s = await screen(page);
      if (!buttonsShown(s)) return true;  // the clue ran out: the next one
      const now = picture(s);
      moved = moved || now !== start;
      still = now === last ? still + 1 : 0;
      last = now;
      // A pointer that starts on the asked thing is never moved by CAM.
      return (moved || markerTop(s) > 58) && still >= 4;
    }, 30000);
    if (buttonsShown(await screen(page))) {
      await page.mouse.down();
      await page.mouse.up();
    }
    const end = Date.now() + 3000;
    while (Date.now() < end) {
      if (scoreShown(await screen(page)) !== noScore) return true;
      await settle(100);
    }
    return false;
  }, 120000);
  const spots = [[14, 7], [408, 7]];
  let i = 0, typed = false;
  await until('the home screen after the game', async () => {
    const s = await screen(page);
    if (nameEntryShown(s)) {
      if (!typed && entryPointerShown(s)) {
        typed = true;
        await page.keyboard.type(name, { delay: 50 });
        await page.keyboard.press('Enter');
      }
      await settle(200);
    } else if (typed && differing(s, home) < 600) {
      return true;
    } else if (buttonsShown(s)) {
      await clickAt(page, ...spots[i++ % 2]);
      await settle(600);
    } else if (promptShown(s)) {
      await clickAt(page, ...GO_ON);
      await settle(600);
    } else {
      await settle(200);
    }
    return false;
  }, 150000);
}

function publish(dir, out, ...games) {
  execFileSync(tool, ['publish', ...games, '-o', path.join(dir, out), '--page', template]);
  return path.join(dir, out);
}

test('a game published as one page', { skip }, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'snaphit-published-'));
  const browser = await launch();
  // One browser profile for both pages: pages opened from files share one
  // origin, and so one storage.
  const context = await browser.newContext({ offline: true, viewport: { width: 1000, height: 700 } });
  const errors = [];
  // Offline, and every request but the page's own file is refused and noted.
  const open = async (file) => {
    const asked = [];
    const own = pathToFileURL(file).href;
    await context.route('**/*', (route) => {
      const url = route.request().url();
      if (url === own) return route.continue();
      asked.push(url);
      return route.abort();
    });
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('request', (r) => { if (r.url() !== own && !r.url().startsWith('data:')) asked.push(r.url()); });
    await page.goto(own);
    return { page, asked };
  };
  try {
    const quick = publish(dir, 'quick.html', path.join(demo, 'quick.snp'));
    const size = fs.statSync(quick).size;
    console.log(`the published quick game: ${size} bytes (quick.snp ${fs.statSync(path.join(demo, 'quick.snp')).size}, ` +
      `the page without it ${fs.statSync(template).size})`);
    assert.ok(size <= 1000000, `the published three-screen game is at most 1 MB (${size} bytes)`);

    await t.test('from the disk with the network off it plays to a name that a reload still shows', async () => {
      const { page, asked } = await open(quick);
      await until('the home screen', () => homeShown(page));
      if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'sharing-published.png') });
      await playWithCam(page, NAME);
      // The page stores the files after the game has written them; the
      // reload comes once the browser's storage holds the score.
      await until('the score in the browser\'s storage', () => page.evaluate((name) => new Promise((resolve) => {
        const req = indexedDB.open(window.SnaphitOnePage.store);
        req.onerror = () => resolve(false);
        req.onsuccess = () => {
          const get = req.result.transaction('files').objectStore('files').get('quick.snp');
          get.onsuccess = () => {
            const bytes = get.result && get.result.bytes;
            resolve(!!bytes && new TextDecoder('latin1').decode(bytes).includes(name));
            req.result.close();
          };
          get.onerror = () => { resolve(false); req.result.close(); };
        };
      }), NAME), 15000);
      await page.reload();
      await until('the home screen after the reload', () => homeShown(page));
      const stored = await page.evaluate(() => ['quick.snp', 'snaphit.ovl'].map((f) =>
        Array.from(FS.readFile('/snaphit/' + f))));
      for (const bytes of stored) assert.ok(Buffer.from(bytes).includes(Buffer.from(NAME)), 'the name is in the file');
      // Its own store, not the served page's.
      const stores = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
      assert.ok(stores.some((n) => /^snaphit-files-[0-9a-f]{8}$/.test(n)), stores.join());
      assert.ok(!stores.includes('snaphit-files'), stores.join());
      assert.deepEqual(asked, [], 'nothing was asked of the network or the disk');
      assert.equal(await page.locator('#message').isHidden(), true, 'the page has nothing to say');
      await page.close();
    });

    await t.test('a page of two games lists both; another page keeps its own store', async () => {
      const both = publish(dir, 'both.html', path.join(demo, 'quick.snp'), path.join(demo, 'tour.snp'));
      const { page, asked } = await open(both);
      await until('the home screen', () => homeShown(page));
      await page.locator('#show-games').click();
      await until('the list', async () => (await page.locator('#games-list tr').count()) === 3);
      const rows = await page.locator('#games-list').innerText();
      for (const f of ['quick.snp', 'tour.snp', 'snaphit.ovl']) assert.match(rows, new RegExp(`${f}.*came with the page`));
      // The quick game's page of the test above keeps what it stored: this
      // page started from its own copy, with no score in it.
      const score = await page.evaluate(() => Array.from(FS.readFile('/snaphit/quick.snp')));
      assert.ok(!Buffer.from(score).includes(Buffer.from(NAME)), 'the other page\'s score stays there');
      assert.deepEqual(asked, []);
      await page.close();
    });
  } finally {
    await context.close();
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
