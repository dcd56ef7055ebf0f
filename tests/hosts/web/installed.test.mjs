// The installed page: Chromium's manifest parser reads its file handler and
// share target without an error; the page is installed (DevTools' PWA
// domain) and Chromium opens game files with it as a double click does
// (PWA.launchFilesInApp: real file handles through the page's launchQueue);
// a share sheet's post reaches the service worker. Each ends in the checked
// add: the file stored and highlighted, a refused one said and not stored,
// one under a stored name with other bytes asked about.
//
// Needs build-web/ (make web), the packed test files' game files,
// playwright-core and a chromium on PATH; says "web test skipped: ..." when
// one is missing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserOrSkip, startServer, until, rowShown, storedBytes, kWebTestRow, webBuild, fixtureDir } from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const gameFile = path.join(fixtureDir, 'files', 'webtest.snp');
const otherFile = path.join(fixtureDir, 'added', 'added.snp');

const { launchProfile, skip } = await browserOrSkip([
  [!fs.existsSync(path.join(webBuild, 'served-files.txt')), `no web build in ${webBuild} (make web)`],
  [!fs.existsSync(gameFile) || !fs.existsSync(otherFile), `no test game files in ${fixtureDir}`],
]);

const log = (page) => page.locator('#games-log').textContent();
const question = (page) => page.locator('#games-question');
const workerControls = (page) => until('the service worker', () =>
  page.evaluate(() => !!navigator.serviceWorker.controller), 30000);

// What a share sheet does with the files shared with the page: a
// navigation posting them as a form to the manifest's share target.
// Resolves once the page it leads to has loaded.
async function share(page, files) {
  const loaded = page.waitForEvent('load');
  await page.evaluate(async (list) => {
    const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
    const target = manifest.share_target;
    const form = document.createElement('form');
    form.method = target.method;
    form.enctype = target.enctype;
    form.action = new URL(target.action, document.baseURI).href;
    const input = document.createElement('input');
    input.type = 'file';
    input.name = target.params.files[0].name;
    const chosen = new DataTransfer();
    for (const f of list) chosen.items.add(new File([new Uint8Array(f.bytes)], f.name));
    input.files = chosen.files;
    form.appendChild(input);
    document.body.appendChild(form);
    form.submit();
  }, files.map((f) => ({ name: f.name, bytes: Array.from(f.bytes) })));
  await loaded;
}

test('the installed page', { skip }, async (t) => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'snaphit-installed-'));
  const game = fs.readFileSync(gameFile), other = fs.readFileSync(otherFile);
  const broken = Buffer.concat([game, Buffer.from([0])]);
  const brokenFile = path.join(scratch, 'broken.snp');
  fs.writeFileSync(brokenFile, broken);
  const { port, stop } = await startServer(webBuild);
  const base = `http://127.0.0.1:${port}/`;
  const errors = [];
  let profiles = 0;
  // Chromium on a profile of its own, so that the page can be installed.
  const fresh = async () => {
    const context = await launchProfile(path.join(scratch, `profile-${profiles++}`), { viewport: { width: 1000, height: 700 } });
    context.on('page', (p) => p.on('pageerror', (e) => errors.push(e.message)));
    for (const p of context.pages()) p.on('pageerror', (e) => errors.push(e.message));
    return context;
  };
  try {
    await t.test('Chromium reads the file handler and the share target without an error', async () => {
      const context = await fresh();
      try {
        const page = context.pages()[0] || await context.newPage();
        await page.goto(base);
        const cdp = await context.newCDPSession(page);
        const read = await cdp.send('Page.getAppManifest');
        assert.deepEqual(read.errors, [], 'the manifest parser says nothing');
        assert.equal(read.manifest.shareTarget.action, `${base}share`);
        assert.equal(read.manifest.shareTarget.method, 'kPost');
        // (DevTools leaves the share target's files out of what it shows;
        // they are the manifest's own.)
        const files = JSON.parse(read.data).share_target.params.files;
        assert.ok(files[0].accept.includes('.snp'), 'the share target takes .snp files');
        assert.equal(read.manifest.launchHandler.clientMode, 'kFocusExisting');
        // A share target outside the page's scope is an error, so the check
        // above can fail.
        await page.route('**/manifest.webmanifest', async (route) => {
          const body = JSON.parse(read.data);
          body.share_target.action = 'https://elsewhere.invalid/share';
          await route.fulfill({ contentType: 'application/manifest+json', body: JSON.stringify(body) });
        });
        await page.reload();
        const wrong = await cdp.send('Page.getAppManifest');
        assert.ok(wrong.errors.some((e) => /share_target/.test(e.message)), JSON.stringify(wrong.errors));
        await page.unroute('**/manifest.webmanifest');

        // The file handler as the installed app registers it.
        const browser = await context.browser().newBrowserCDPSession();
        await browser.send('PWA.install', { manifestId: base, installUrlOrBundleUrl: base });
        const state = await browser.send('PWA.getOsAppState', { manifestId: base });
        assert.deepEqual(state.fileHandlers.map((h) => ({ action: h.action, accepts: h.accepts })),
          [{ action: `${base}?opened`, accepts: [{ mediaType: 'application/x-snaphit-game', fileExtensions: ['.snp'] }] }]);
      } finally {
        await context.close();
      }
    });

    await t.test('a game file opened with the installed page is added and highlighted', async () => {
      const context = await fresh();
      try {
        const browser = await context.browser().newBrowserCDPSession();
        await browser.send('PWA.install', { manifestId: base, installUrlOrBundleUrl: base });
        for (const p of context.pages()) await p.close();
        // A double click on webtest.snp: Chromium opens the app at the file
        // handler's action and hands the file to its launchQueue.
        const opened = context.waitForEvent('page');
        await browser.send('PWA.launchFilesInApp', { manifestId: base, files: [gameFile] });
        const app = await opened;
        await rowShown(app, kWebTestRow);
        assert.deepEqual(await storedBytes(app, 'webtest.snp'), Array.from(game));
        assert.equal(new URL(app.url()).search, '', 'the address forgets the launch');
        assert.equal(await app.locator('#games').isHidden(), true, 'nothing to say');

        // With the app running, the next file goes to it (launch_handler),
        // added as the file input adds one; then a refused one.
        const pages = context.pages().length;
        await browser.send('PWA.launchFilesInApp', { manifestId: base, files: [otherFile] });
        await until('the file stored', async () => /added\.snp: stored/.test(await log(app)));
        assert.equal(context.pages().length, pages, 'no second window');
        assert.equal(await app.locator('#games-restart').isVisible(), true, 'the game is offered a restart');
        assert.deepEqual(await storedBytes(app, 'added.snp'), Array.from(other));
        await browser.send('PWA.launchFilesInApp', { manifestId: base, files: [brokenFile] });
        await until('the reason', async () => /broken\.snp: not added: .*check field/.test(await log(app)));
        assert.equal(await storedBytes(app, 'broken.snp'), null);

        // A refused file as the app opens: said, nothing stored, the game
        // starts as usual.
        await app.close();
        const again = context.waitForEvent('page');
        await browser.send('PWA.launchFilesInApp', { manifestId: base, files: [brokenFile] });
        const refused = await again;
        await until('the reason', async () => /broken\.snp: not added: .*check field/.test(await log(refused)));
        assert.equal(await refused.locator('#games').isHidden(), false, 'the dialog says it');
        await rowShown(refused, 0);
        assert.equal(await storedBytes(refused, 'broken.snp'), null);
      } finally {
        await context.close();
      }
    });

    await t.test('a game file shared with the installed page is added and highlighted', async () => {
      const context = await fresh();
      try {
        const page = context.pages()[0] || await context.newPage();
        await page.goto(base);
        await workerControls(page);
        await rowShown(page, 0);
        await share(page, [{ name: 'webtest.snp', bytes: game }]);
        await rowShown(page, kWebTestRow);
        assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(game));
        assert.equal(page.url(), base, 'the page is back at its address');
        assert.equal(await page.locator('#games').isHidden(), true, 'nothing to say');
        const kept = () => page.evaluate(async () => (await (await caches.open('snaphit-shared')).keys()).length);
        assert.equal(await kept(), 0, 'the worker\'s copy is gone');

        // Refused: said, nothing stored.
        await share(page, [{ name: 'broken.snp', bytes: broken }]);
        await until('the reason', async () => /broken\.snp: not added: .*check field/.test(await log(page)));
        assert.equal(await page.locator('#games').isHidden(), false, 'the dialog says it');
        await rowShown(page, 0);
        assert.equal(await storedBytes(page, 'broken.snp'), null);
        assert.equal(await kept(), 0);

        // Under a stored name with other bytes: asked, and kept as answered.
        await page.evaluate((bytes) => window.SnaphitStore.put('webtest.snp', new Uint8Array(bytes), null), Array.from(other));
        await share(page, [{ name: 'webtest.snp', bytes: game }]);
        await until('the question', async () =>
          /webtest\.snp is already stored here, with its high scores\. Replace it with the shared file\?/
            .test(await question(page).textContent()));
        // The keyboard's focus is on the answer that changes nothing.
        assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Keep the stored one');
        await page.keyboard.press('Enter');
        await rowShown(page, 0);  // the stored one's "Added A"
        assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(other));
        // Escape closes the dialog with that answer, and the game starts.
        await share(page, [{ name: 'webtest.snp', bytes: game }]);
        await until('the question', async () => /Replace it with the shared file/.test(await question(page).textContent()));
        await page.keyboard.press('Escape');
        await rowShown(page, 0);
        assert.equal(await page.locator('#games').isHidden(), true);
        assert.match(await log(page), /webtest\.snp: not added; the stored webtest\.snp is kept/);
        assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(other));
        await share(page, [{ name: 'webtest.snp', bytes: game }]);
        await until('the question', async () => /Replace it with the shared file/.test(await question(page).textContent()));
        await question(page).getByRole('button', { name: 'Replace' }).click();
        await rowShown(page, kWebTestRow);
        assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(game));
      } finally {
        await context.close();
      }
    });
  } finally {
    await stop();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
