// The studio's ways to send a game on, on a three-screen game opened in the
// studio: Publish writes the same bytes as `snaphit-make publish` on the
// studio's own game file, and the page plays from the disk with the network
// off; Share hands the page (or the game file) to a stubbed share sheet, and
// downloads the page where there is none; the folder for a website,
// unpacked and served from 127.0.0.1, starts with the studio's game chosen.
//
// Needs build-web/ with the studio and publish-page.html (make web),
// snaphit-make, the demo files, Python's zipfile, Chromium and
// playwright-core; says "web test skipped: ..." without.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import {
  browserOrSkip, startServer, screen, count, rgbOf, until, homeShown, webBuild, makeTool, demoDir, publishPage,
  publishNeeds,
} from './helpers.mjs';

const tool = makeTool, demo = demoDir, template = publishPage;
// docs/sharing.md's pictures of the studio's buttons and what they make.
const shotsDir = process.env.SNAPHIT_SHARING_SHOTS || '';

const { launch, skip } = await browserOrSkip([
  ...publishNeeds,
  [!fs.existsSync(path.join(webBuild, 'snaphit-studio.wasm')), `no studio in ${webBuild} (make web)`],
]);

// A studio game of three screens: the demo's quick game taken apart and put
// together again as one four-level game, as the studio makes them.
function studioGame(dir) {
  execFileSync(tool, ['extract', path.join(demo, 'quick.snp'), '-o', path.join(dir, 'parts')]);
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'parts/manifest.json'), 'utf8'));
  manifest.fourLevels = true;
  manifest.games = [{ code: 'FAMLY', title: 'Our summer' }];
  manifest.screens = manifest.screens.slice(0, 3);
  delete manifest.scores;
  fs.writeFileSync(path.join(dir, 'parts/three.json'), JSON.stringify(manifest));
  execFileSync(tool, ['game', path.join(dir, 'parts/three.json'), '-o', path.join(dir, 'three.snp')]);
  return path.join(dir, 'three.snp');
}

// The highlighted row of the game's home screen (0..6), or -1.
const chosenInk = rgbOf([16, 16, 16]);
const chosenRow = (s) => {
  for (let r = 0; r < 7; r++) if (count(s, 80, 74 + 9 * r, 230, 81 + 9 * r, chosenInk) > 0) return r;
  return -1;
};

const saved = async (download) => fs.readFileSync(await download.path());

test('the studio sends a game on', { skip }, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'snaphit-studio-publish-'));
  const gameFile = studioGame(dir);
  const { port, stop } = await startServer(webBuild);
  const browser = await launch();
  const errors = [];
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  // The share sheet, stubbed before the studio's scripts run: `window.shareAs`
  // says what it takes ('page', 'game', 'none', or 'refuses' to take it).
  await context.addInitScript(() => {
    window.shared = [];
    Object.defineProperty(navigator, 'canShare', {
      configurable: true,
      value: (data) => {
        const f = data.files[0];
        return window.shareAs === 'page' || window.shareAs === 'refuses' ? f.type === 'text/html'
          : window.shareAs === 'game' ? f.name.endsWith('.snp') : false;
      },
    });
    Object.defineProperty(navigator, 'share', {
      configurable: true,
      value: async (data) => {
        if (window.shareAs === 'refuses') throw new DOMException('no activation', 'NotAllowedError');
        const f = data.files[0];
        window.shared.push({ name: f.name, type: f.type, bytes: Array.from(new Uint8Array(await f.arrayBuffer())) });
      },
    });
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  const note = () => page.locator('#share-note').innerText();
  try {
    await page.goto(`http://127.0.0.1:${port}/studio.html`);
    await page.waitForSelector('body[data-ready="true"]');
    await page.setInputFiles('#game-input', gameFile);
    await until('the game to build', async () => /Ready to play: 3 screens/.test(await page.locator('#status').innerText()));
    const [gameDownload] = await Promise.all([page.waitForEvent('download'), page.click('#download-game')]);
    const game = await saved(gameDownload);
    assert.equal(gameDownload.suggestedFilename(), 'famly.snp');
    fs.writeFileSync(path.join(dir, 'famly.snp'), game);
    execFileSync(tool, ['publish', path.join(dir, 'famly.snp'), '-o', path.join(dir, 'tool.html'), '--page', template]);
    const byTool = fs.readFileSync(path.join(dir, 'tool.html'));

    await t.test('Publish writes the bytes snaphit-make publish writes, and the page plays from the disk', async () => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#publish')]);
      assert.equal(download.suggestedFilename(), 'famly.html');
      const published = await saved(download);
      assert.ok(published.equals(byTool), 'the same bytes as the tool');
      console.log(`the published three-screen studio game: ${published.length} bytes (famly.snp ${game.length})`);
      assert.ok(published.length <= 1000000, `at most 1 MB (${published.length} bytes)`);
      assert.match(await note(), /Published: famly\.html \(\d+ KB\)/);
      if (shotsDir) await page.locator('header').screenshot({ path: path.join(shotsDir, 'sharing-studio-buttons.png') });

      const file = path.join(dir, 'famly.html');
      fs.writeFileSync(file, published);
      const offline = await browser.newContext({ offline: true, viewport: { width: 1000, height: 700 } });
      const asked = [];
      const own = pathToFileURL(file).href;
      await offline.route('**/*', (route) => {
        if (route.request().url() === own) return route.continue();
        asked.push(route.request().url());
        return route.abort();
      });
      const played = await offline.newPage();
      played.on('pageerror', (e) => errors.push(e.message));
      await played.goto(own);
      await until('the published game\'s home screen', () => homeShown(played));
      assert.ok((await played.evaluate(() => FS.readdir('/snaphit'))).includes('famly.snp'));
      assert.deepEqual(asked, [], 'nothing was asked of the network');
      await offline.close();
    });

    await t.test('Share hands over what the share sheet takes, and downloads the page where it takes nothing', async () => {
      for (const [shareAs, expect] of [
        ['page', { shared: 'famly.html', type: 'text/html', bytes: byTool, said: /Shared: famly\.html/ }],
        ['game', { shared: 'famly.snp', type: 'application/octet-stream', bytes: game, said: /Shared: famly\.snp/ }],
        ['none', { downloaded: true, said: /cannot hand files to a share sheet: famly\.html was downloaded/ }],
        ['refuses', { downloaded: true, said: /did not take it \(no activation\): famly\.html was downloaded/ }],
      ]) {
        await page.evaluate((s) => { window.shareAs = s; window.shared = []; }, shareAs);
        if (expect.downloaded) {
          const [download] = await Promise.all([page.waitForEvent('download'), page.click('#share')]);
          assert.equal(download.suggestedFilename(), 'famly.html', shareAs);
          assert.ok((await saved(download)).equals(byTool), `${shareAs}: the published page`);
          assert.deepEqual(await page.evaluate(() => window.shared), [], `${shareAs}: nothing shared`);
        } else {
          await page.click('#share');
          await until(`the ${shareAs} shared`, () => page.evaluate(() => window.shared.length === 1));
          const [s] = await page.evaluate(() => window.shared);
          assert.equal(s.name, expect.shared);
          assert.equal(s.type, expect.type);
          assert.ok(Buffer.from(s.bytes).equals(expect.bytes), `${shareAs}: the bytes`);
        }
        await until(`${shareAs}: the note`, async () => expect.said.test(await note()));
      }
    });

    await t.test('the folder for a website, served from 127.0.0.1, starts with the game chosen', async () => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-site')]);
      assert.equal(download.suggestedFilename(), 'famly-website.zip');
      const zip = path.join(dir, 'famly-website.zip');
      fs.writeFileSync(zip, await saved(download));
      const site = path.join(dir, 'site');
      execFileSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', zip, site]);
      assert.ok(fs.readFileSync(path.join(site, 'famly.snp')).equals(game), 'the game file beside the page');
      const readme = fs.readFileSync(path.join(site, 'README.txt'), 'utf8');
      assert.match(readme, /copy the whole folder/);
      assert.match(readme, /play\/index\.html\?game=\.\.\/famly\.snp/);
      for (const f of fs.readFileSync(path.join(webBuild, 'served-files.txt'), 'utf8').split('\n').filter(Boolean))
        assert.ok(fs.existsSync(path.join(site, 'play', f)), `play/${f}`);
      assert.doesNotMatch(fs.readFileSync(path.join(site, 'play/index.html'), 'utf8'), /studio-link/);

      const host = await startServer(site);
      const visitor = await browser.newContext({ viewport: { width: 1000, height: 700 } });
      const visit = await visitor.newPage();
      visit.on('pageerror', (e) => errors.push(e.message));
      try {
        await visit.goto(`http://127.0.0.1:${host.port}/`);
        await visit.waitForURL(/\/play\/index\.html/);
        await visit.waitForLoadState('load');
        // The demo's "Grand Tour" first, then "Our summer", then "Quick 1".."4".
        await until('the home screen with the studio\'s game chosen', async () => chosenRow(await screen(visit)) === 1, 30000);
        const stored = await visit.evaluate(() => window.SnaphitStore.get('famly.snp').then((r) => Array.from(r.bytes)));
        assert.ok(Buffer.from(stored).equals(game), 'stored beside the demo');
        assert.equal(await visit.locator('#games').isHidden(), true, 'nothing to say');
        if (shotsDir) await visit.screenshot({ path: path.join(shotsDir, 'sharing-website.png') });
      } finally {
        await visitor.close();
        await host.stop();
      }
    });
  } finally {
    await context.close();
    await browser.close();
    await stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  assert.deepEqual(errors, [], 'no script errors on the pages');
});
