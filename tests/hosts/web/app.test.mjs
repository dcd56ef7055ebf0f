// The page as an app, in Debian's Chromium: what it serves and how big,
// sharp on phone screens, offline, the player's own game files, and the
// storage faults it must survive (two tabs, a damaged stored file, a
// browser that refuses to store or never answers).
//
// Needs what browser.test.mjs needs, and the game file the native build
// makes with snaphit-make (web-fixture/added/added.snp); says "web test
// skipped: ..." when something is missing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { pageSizes } from './page-sizes.mjs';
import {
  browserOrSkip, startServer, screen, until, homeShown, clickAt,
  promptShown, playToScore, webBuild, fixtureDir,
} from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const addedGame = path.join(fixtureDir, 'added/added.snp');

const missingBuild = !fs.existsSync(path.join(webBuild, 'served-files.txt'));
const { launch, skip } = await browserOrSkip([
  [missingBuild, `no web build in ${webBuild} (make web)`],
  [!fs.existsSync(path.join(fixtureDir, 'demo-files.js')), `no packed test files in ${fixtureDir}`],
  [!fs.existsSync(addedGame), `no ${addedGame} (the native build makes it)`],
]);

// --- what is served --------------------------------------------------------------

// The names of a wasm module's custom sections.
function customSections(bytes) {
  const names = [];
  let at = 8;
  const leb = () => {
    let v = 0, shift = 0, b;
    do {
      b = bytes[at++];
      v |= (b & 0x7f) << shift;
      shift += 7;
    } while (b & 0x80);
    return v >>> 0;
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    const end = at + size;
    if (id === 0) {
      const n = leb();
      names.push(bytes.subarray(at, at + n).toString());
    }
    at = end;
  }
  return names;
}

test('the served page stays within its sizes and carries no debug information', { skip: missingBuild }, () => {
  const { files, total } = pageSizes(webBuild);
  const size = (name) => files.find((f) => f.name === name)?.size;
  for (const name of ['index.html', 'sw.js', 'manifest.webmanifest', 'snaphit.js', 'snaphit.wasm', 'demo-files.data'])
    assert.ok(size(name) > 0, `${name} is served`);
  assert.ok(size('snaphit.wasm') <= 500_000, `snaphit.wasm is ${size('snaphit.wasm')} bytes (goal: 500 KB)`);
  assert.ok(total.size <= 1_200_000, `the page is ${total.size} bytes (goal: 1.2 MB)`);
  const sections = customSections(fs.readFileSync(path.join(webBuild, 'snaphit.wasm')));
  assert.deepEqual(sections.filter((s) => /^\.debug|external_debug_info|sourceMappingURL/.test(s)), [],
    'no debug sections in the served program');
  // The worker stores every served file but itself.
  const sw = fs.readFileSync(path.join(webBuild, 'sw.js'), 'utf8');
  for (const f of files.filter((f) => f.name !== 'sw.js')) assert.ok(sw.includes(`'${f.name}'`), `sw.js stores ${f.name}`);
});

// --- in the browser ------------------------------------------------------------------

// The stored records as the page's IndexedDB holds them.
const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const req = indexedDB.open('snaphit-files');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const db = req.result;
    const tx = db.transaction(['files', 'aside'], 'readonly');
    const files = tx.objectStore('files').getAll(), aside = tx.objectStore('aside').getAll();
    tx.oncomplete = () => {
      db.close();
      resolve({
        files: Object.fromEntries(files.result.map((r) => [r.name, {
          size: r.bytes && r.bytes.length, version: r.version,
          text: r.bytes instanceof Uint8Array ? Array.from(r.bytes, (b) => String.fromCharCode(b)).join('') : '',
        }])),
        aside: aside.result.map((a) => ({ name: a.name, why: a.why })),
      });
    };
  };
}));

// Changes one stored record from outside the game, as another page would.
const changeStored = (page, name, change) => page.evaluate(([name, change]) => new Promise((resolve, reject) => {
  const req = indexedDB.open('snaphit-files');
  req.onsuccess = () => {
    const db = req.result;
    const tx = db.transaction('files', 'readwrite');
    const store = tx.objectStore('files');
    const get = store.get(name);
    get.onsuccess = () => {
      const r = get.result;
      if (change === 'cut') r.bytes = r.bytes.slice(0, 100);
      if (change === 'not-a-file') r.bytes = 'replaced';
      if (change === 'newer') {
        r.version += 1;
        r.bytes = r.bytes.slice();
        r.bytes.set(new TextEncoder().encode('OTHER'), 67);
      }
      store.put(r);
    };
    tx.oncomplete = () => { db.close(); resolve(); };
    tx.onabort = () => reject(tx.error);
  };
}), [name, change]);

const messageText = async (page) => (await page.locator('#message').textContent()) || '';

test('the page as an app in Chromium', { skip }, async (t) => {
  const { port, stop } = await startServer(webBuild, fixtureDir);
  const base = `http://127.0.0.1:${port}`;
  const browser = await launch();
  const errors = [];
  const newPage = async (options = {}, before) => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, acceptDownloads: true, ...options });
    const page = await context.newPage();
    if (before) await page.addInitScript(before);
    page.on('pageerror', (e) => errors.push(e.message));
    return page;
  };
  try {
    await t.test('the picture is the largest whole multiple in device pixels, centred, and follows resizing', async () => {
      // [viewport, device scale, touch, canvas in device pixels]
      const cases = [
        [{ width: 844, height: 390 }, 3, true, [1600, 1000]],  // a phone held sideways: 5x
        [{ width: 390, height: 844 }, 3, true, [960, 600]],    // upright: 3x across its width
        [{ width: 1000, height: 700 }, 1, false, [960, 600]],
        // 1x would fill less than 80% of the limiting side: the room there is, drawn sharp.
        [{ width: 500, height: 420 }, 1, false, 'fills'],
      ];
      for (const [viewport, scale, touch, want] of cases) {
        const page = await newPage({ viewport, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
        await page.goto(`${base}/`);
        await until('the home screen', () => homeShown(page));
        const got = await page.evaluate(() => {
          const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
          const s = document.getElementById('stage').getBoundingClientRect(), d = devicePixelRatio;
          return { w: c.width, h: c.height, cssW: r.width * d, cssH: r.height * d, left: (r.left - s.left) * d,
            right: (s.right - r.right) * d, top: (r.top - s.top) * d, bottom: (s.bottom - r.bottom) * d };
        });
        const name = `${viewport.width}x${viewport.height} at ${scale}`;
        // A whole multiple: the canvas holds the 320x200 screen and the
        // browser scales it; otherwise it holds the picture drawn sharp.
        const [w, h] = want === 'fills' ? [got.w, got.h] : want;
        if (want === 'fills') {
          assert.ok(got.w % 320 !== 0 && Math.abs(got.w / got.h - 1.6) < 0.01, `${name}: ${got.w}x${got.h}, 16:10`);
          assert.ok(Math.min(got.left + got.right, got.top + got.bottom) < 2, `${name}: fills the limiting side`);
        } else {
          assert.deepEqual([got.w, got.h], [320, 200], `${name}: canvas`);
        }
        assert.ok(Math.abs(got.cssW - w) < 0.1 && Math.abs(got.cssH - h) < 0.1, `${name}: shown at ${got.cssW}x${got.cssH}`);
        assert.ok(Math.abs(got.left - Math.round(got.left)) < 0.05, `${name}: on a whole device pixel`);
        assert.ok(Math.abs(got.left - got.right) < 2 && Math.abs(got.top - got.bottom) < 2,
          `${name}: centred (${JSON.stringify(got)})`);
        if (viewport.width === 390) {
          // Turned sideways: 5x.
          await page.setViewportSize({ width: 844, height: 390 });
          await until('the picture at 5x', () => page.evaluate(() =>
            Math.round(document.getElementById('canvas').getBoundingClientRect().width * devicePixelRatio) === 1600));
        }
        await page.context().close();
      }
    });

    await t.test('offline: the stored page loads, draws the home screen and starts a game', async () => {
      const own = await startServer(webBuild, fixtureDir);
      const page = await newPage();
      const url = `http://127.0.0.1:${own.port}/fixture/`;
      await page.goto(url);
      await until('the home screen', () => homeShown(page));
      await until('the service worker in control', () => page.evaluate(() => !!navigator.serviceWorker.controller));
      await own.stop();  // the network is gone
      await page.reload();
      await until('the home screen offline', () => homeShown(page));
      await clickAt(page, 224, 152);
      await clickAt(page, 173, 170);  // Play
      await until('the first prompt of a game', async () => promptShown(await screen(page)));
      await page.context().close();
    });

    await t.test('a game file made by snaphit-make is added, played to a score, kept, downloaded and removed', async () => {
      const page = await newPage();
      await page.goto(`${base}/fixture/`);
      await until('the home screen', () => homeShown(page));
      await page.locator('#add-games').waitFor({ state: 'visible' });
      await page.setInputFiles('#game-input', addedGame);
      await until('the file stored', async () => /added\.snp: stored/.test(await page.locator('#games-log').textContent()));
      assert.equal((await storedFiles(page)).files['added.snp'].size, fs.statSync(addedGame).size);
      await page.click('#games-restart');
      // "Added A" sorts before the test files' games: it is the one chosen.
      await playToScore(page, 'ADD');
      await page.reload();
      await until('the home screen after a reload', () => homeShown(page));
      const stored = await storedFiles(page);
      assert.ok(stored.files['added.snp'].text.includes('ADDA ADD    '), 'the score is in the stored game file');
      assert.ok(await page.evaluate(() => FS.readdir('/snaphit').includes('added.snp')), 'the game has it');

      // Downloaded with its scores.
      await page.click('#show-games');
      const row = page.locator('#games-list tr[data-name="added.snp"]');
      const [download] = await Promise.all([page.waitForEvent('download'), row.getByRole('button', { name: 'Download' }).click()]);
      assert.equal(download.suggestedFilename(), 'added.snp');
      assert.ok(fs.readFileSync(await download.path()).includes(Buffer.from('ADDA ADD    ')));
      // The demo's own file cannot be removed, an added one can.
      assert.equal(await page.locator('#games-list tr[data-name="webtest.snp"] button:has-text("Remove")').count(), 0);
      await row.getByRole('button', { name: 'Remove' }).click();
      await page.locator('#games-question').getByRole('button', { name: 'Remove', exact: true }).click();
      await until('the file removed', async () => /added\.snp: removed/.test(await page.locator('#games-log').textContent()));
      await page.click('#games-restart');
      await until('the home screen after the restart', () => homeShown(page));
      assert.equal((await storedFiles(page)).files['added.snp'], undefined);
      assert.ok(!(await page.evaluate(() => FS.readdir('/snaphit').includes('added.snp'))));
      await page.context().close();
    });

    await t.test('a file the game would refuse is refused with the reason, and nothing is stored', async () => {
      const page = await newPage();
      await page.goto(`${base}/fixture/`);
      await until('the home screen', () => homeShown(page));
      await page.locator('#add-games').waitFor({ state: 'visible' });
      const before = await storedFiles(page);
      const good = fs.readFileSync(addedGame);
      // [how it is added, name, bytes, the reason shown]
      const cases = [
        ['input', 'cut.snp', good.subarray(0, 100), /cut\.snp: not added: its check field does not match its length of 100 bytes/],
        ['drop', 'dropped.snp', Buffer.concat([good, Buffer.from([0])]), /dropped\.snp: not added: its check field/],
        ['input', 'short.snp', good.subarray(0, 30), /short\.snp: not added: it is 30 bytes long/],
        ['input', 'picture.png', good, /picture\.png: not added: only game files/],
        ['input', 'muchtoolong.snp', good, /muchtoolong\.snp: not added: the game lists file names of at most 12/],
      ];
      for (const [how, name, bytes, reason] of cases) {
        if (how === 'input') {
          await page.setInputFiles('#game-input', { name, mimeType: 'application/octet-stream', buffer: bytes });
        } else {
          await page.evaluate(([name, data]) => {
            const dt = new DataTransfer();
            dt.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
            document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true }));
          }, [name, bytes.toString('base64')]);
        }
        await until(`the reason for ${name}`, async () => reason.test(await page.locator('#games-log').textContent()));
      }
      // The same name again asks first; keeping the stored one changes nothing.
      await page.setInputFiles('#game-input', { name: 'webtest.snp', mimeType: 'application/octet-stream', buffer: good });
      await page.locator('#games-question').waitFor({ state: 'visible' });
      assert.match(await page.locator('#games-question').textContent(), /webtest\.snp is already stored here, with its high scores/);
      await page.locator('#games-question').getByRole('button', { name: 'Keep the stored one' }).click();
      await until('the answer noted', async () => /the stored webtest\.snp is kept/.test(await page.locator('#games-log').textContent()));
      assert.deepEqual(await storedFiles(page), before, 'nothing stored');
      assert.ok(await page.locator('#games-restart').isHidden());
      await page.context().close();
    });

    await t.test('a second tab waits and says the game is open elsewhere; it starts once the first closes', async () => {
      const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
      const first = await context.newPage();
      await first.goto(`${base}/fixture/`);
      await until('the home screen', () => homeShown(first));
      const second = await context.newPage();
      await second.goto(`${base}/fixture/`);
      await until('the second tab told', async () => /open in another tab/.test(await messageText(second)));
      assert.equal(await second.evaluate(() => typeof Module.snaphitStore), 'undefined', 'the second tab did not start');
      await first.close();
      await until('the second tab playing', () => homeShown(second));
      assert.doesNotMatch(await messageText(second), /open in another tab/);
      await context.close();
    });

    await t.test('without locks, a tab never stores its table over a newer one another tab stored', async () => {
      const page = await newPage({}, () => { Object.defineProperty(navigator, 'locks', { value: undefined }); });
      await page.goto(`${base}/fixture/`);
      await until('the home screen', () => homeShown(page));
      const before = (await storedFiles(page)).files['webtest.snp'];
      await changeStored(page, 'webtest.snp', 'newer');  // another tab's game ended meanwhile
      await playToScore(page, 'OLD');
      await until('the page says so', async () => /changed the stored file.*webtest\.snp/.test(await messageText(page)));
      const after = (await storedFiles(page)).files['webtest.snp'];
      assert.equal(after.version, before.version + 1, 'the other tab\'s version stays');
      assert.ok(after.text.includes('OTHER') && !after.text.includes('OLD    '), 'its table stays');
      await page.context().close();
    });

    await t.test('a save the browser answers only after the wait is taken as stored, and later saves go on', async () => {
      // The next write's "complete" comes 3 s late, after a wait of 1 s.
      const page = await newPage({}, () => {
        const real = IDBDatabase.prototype.transaction;
        window.slowWrites = 0;
        IDBDatabase.prototype.transaction = function (stores, mode) {
          const tx = real.apply(this, arguments);
          if (mode === 'readwrite' && window.slowWrites > 0) {
            window.slowWrites--;
            let handler = null;
            Object.defineProperty(tx, 'oncomplete', { set(f) { handler = f; }, get() { return handler; } });
            tx.addEventListener('complete', (e) => setTimeout(() => handler && handler.call(tx, e), 3000));
          }
          return tx;
        };
        // Whether the failure was ever said (it is unsaid again soon after).
        window.saidStoreFailed = false;
        document.addEventListener('DOMContentLoaded', () => {
          const message = document.getElementById('message');
          new MutationObserver(() => {
            if (/could not store/.test(message.textContent)) window.saidStoreFailed = true;
          }).observe(message, { childList: true, subtree: true, characterData: true });
        });
      });
      await page.goto(`${base}/fixture/`);
      await until('the home screen', () => homeShown(page));
      const before = (await storedFiles(page)).files['webtest.snp'];
      await page.evaluate(() => { window.snaphitStorageWaitMs = 1000; window.slowWrites = 1; });
      await playToScore(page, 'LATE');
      await until('the failure said while no answer came', () => page.evaluate(() => window.saidStoreFailed));
      await until('and unsaid once it came', async () => !/could not store/.test(await messageText(page)));
      const late = (await storedFiles(page)).files['webtest.snp'];
      assert.equal(late.version, before.version + 1);
      assert.ok(late.text.includes('LATE   '), 'the late write was stored');
      // The page took the late answer as the stored version: the next save
      // is not refused as another tab's change.
      await playToScore(page, 'NEXT');
      await until('the next save stored', async () =>
        (await storedFiles(page)).files['webtest.snp'].version === before.version + 2);
      const next = (await storedFiles(page)).files['webtest.snp'];
      assert.ok(next.text.includes('NEXT   ') && next.text.includes('LATE   '));
      assert.doesNotMatch(await messageText(page), /changed the stored file|could not store/);
      await page.context().close();
    });

    await t.test('a stored file at version 2^53 counts on, so a second tab\'s write is still seen', async () => {
      const page = await newPage();
      await page.goto(`${base}/fixture/`);
      await until('the home screen', () => homeShown(page));
      const versions = await page.evaluate(async () => {
        const name = 'counted.snp', top = Number.MAX_SAFE_INTEGER + 1;
        await window.SnaphitStore.put(name, new Uint8Array([1]), null);
        // Stored at the top by an old page or damage: the next write of each
        // tab reads it as its base.
        await new Promise((resolve) => {
          const req = indexedDB.open('snaphit-files');
          req.onsuccess = () => {
            const tx = req.result.transaction('files', 'readwrite');
            tx.objectStore('files').put({ name, bytes: new Uint8Array([1]), version: top });
            tx.oncomplete = () => { req.result.close(); resolve(); };
          };
        });
        const first = await window.SnaphitStore.put(name, new Uint8Array([2]), top);
        const second = await window.SnaphitStore.put(name, new Uint8Array([3]), top).then(
          () => 'stored over it', (e) => (e && e.conflict ? 'refused' : String(e)));
        await window.SnaphitStore.remove(name);
        return { first, second };
      });
      assert.deepEqual(versions, { first: 1, second: 'refused' });
      await page.context().close();
    });

    await t.test('a damaged stored file is set aside, named, and the rest keeps being stored', async () => {
      for (const damage of ['cut', 'not-a-file']) {
        const page = await newPage();
        await page.goto(`${base}/fixture/`);
        await until('the home screen', () => homeShown(page));
        await changeStored(page, 'webtest.snp', damage);
        await page.reload();
        await until('the home screen with the file set aside', () => homeShown(page));
        const text = await messageText(page);
        assert.match(text, /set aside.*webtest\.snp/, `${damage}: named`);
        assert.doesNotMatch(text, /keeps no files/, `${damage}: storing goes on`);
        const stored = await storedFiles(page);
        assert.deepEqual(stored.aside.map((a) => a.name), ['webtest.snp'], `${damage}: kept aside`);
        assert.equal(stored.files['webtest.snp'].size, fs.statSync(path.join(fixtureDir, 'files/webtest.snp')).size,
          `${damage}: the packed copy stored in its place`);
        assert.ok(stored.files['snaphit.ovl'], `${damage}: the overlay still stored`);
        // And later writes are stored.
        await playToScore(page, 'NEW');
        assert.ok((await storedFiles(page)).files['webtest.snp'].text.includes('NEW    '), `${damage}: a score is stored`);
        await page.context().close();
      }
    });

    await t.test("the files an earlier page kept in emscripten's storage are brought over with their scores", async () => {
      const page = await newPage();
      // A page at the address, before this one's first visit: the old
      // storage as emscripten's IDBFS wrote it.
      await page.goto(`${base}/fixture/icon-192.png`);
      const game = fs.readFileSync(path.join(fixtureDir, 'files/webtest.snp'));
      const record = Buffer.from('WEBT1LEGACY12345 5001000');
      const old = Buffer.from(game);
      record.copy(old, 136);  // level 0's table, first record
      await page.evaluate((data) => new Promise((resolve, reject) => {
        const req = indexedDB.open('/snaphit', 21);
        req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA');
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const db = req.result, tx = db.transaction('FILE_DATA', 'readwrite');
          const store = tx.objectStore('FILE_DATA');
          store.put({ timestamp: new Date(), mode: 16877 }, '/snaphit');
          store.put({ timestamp: new Date(), mode: 33206,
            contents: Uint8Array.from(atob(data), (c) => c.charCodeAt(0)) }, '/snaphit/webtest.snp');
          tx.oncomplete = () => { db.close(); resolve(); };
        };
      }), old.toString('base64'));
      await page.goto(`${base}/fixture/`);
      await until('the home screen', () => homeShown(page));
      assert.ok((await storedFiles(page)).files['webtest.snp'].text.includes('LEGACY12345'), 'the score came over');
      await page.context().close();
    });

    await t.test('a browser that refuses to store, or never answers, plays on and says it keeps no files', async () => {
      // [what the storage does, set up before the page loads]
      const cases = [
        ['quota exceeded', async (page) => {
          const cdp = await page.context().newCDPSession(page);
          await cdp.send('Storage.overrideQuotaForOrigin', { origin: base, quotaSize: 1000 });
        }, null],
        ['no answer', null, () => {
          window.snaphitStorageWaitMs = 500;
          indexedDB.open = () => ({});  // a request whose events never come
        }],
      ];
      for (const [what, setUp, before] of cases) {
        const page = await newPage({}, before);
        if (setUp) await setUp(page);
        await page.goto(`${base}/fixture/`);
        await until(`${what}: the home screen`, () => homeShown(page), 30000);
        assert.match(await messageText(page), /keeps no files/, what);
        await page.context().close();
      }
    });
  } finally {
    await browser.close();
    await stop();
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
