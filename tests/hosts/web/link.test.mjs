// A link that opens a game: index.html?game=ADDRESS on a static server on
// 127.0.0.1. The game file is fetched, judged by the game's own reader,
// stored beside the demo and highlighted when the game starts; a refused or
// missing file says why and stores nothing; one stored under the same name
// with other bytes is replaced only when the player says so.
//
// Needs build-web/ (make web), the packed test files' game file, playwright-core
// and a chromium on PATH; says "web test skipped: ..." when one is missing.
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
// docs/sharing.md's pictures are shot here when this names a folder.
const shotsDir = process.env.SNAPHIT_SHARING_SHOTS || '';
const shot = async (page, name) => { if (shotsDir) await page.screenshot({ path: path.join(shotsDir, name) }); };

const { launch, skip } = await browserOrSkip([
  [!fs.existsSync(path.join(webBuild, 'served-files.txt')), `no web build in ${webBuild} (make web)`],
  [!fs.existsSync(gameFile) || !fs.existsSync(otherFile), `no test game files in ${fixtureDir}`],
]);

const log = (page) => page.locator('#games-log').textContent();

test('a link that opens a game', { skip }, async (t) => {
  // The page as a static host holds it, with the game files beside it.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'snaphit-site-'));
  for (const f of fs.readFileSync(path.join(webBuild, 'served-files.txt'), 'utf8').split('\n').filter(Boolean))
    fs.copyFileSync(path.join(webBuild, f), path.join(site, f));
  const game = fs.readFileSync(gameFile), other = fs.readFileSync(otherFile);
  fs.writeFileSync(path.join(site, 'webtest.snp'), game);
  fs.writeFileSync(path.join(site, 'other.snp'), other);
  fs.writeFileSync(path.join(site, 'broken.snp'), Buffer.concat([game, Buffer.from([0])]));
  const { port, stop } = await startServer(site);
  const base = `http://127.0.0.1:${port}/`;
  const browser = await launch();
  const errors = [];
  const fresh = async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    return page;
  };
  try {
    await t.test('a game on the same server is stored and starts highlighted; the address forgets the link', async () => {
      const page = await fresh();
      await page.goto(`${base}index.html?game=webtest.snp`);
      await rowShown(page, kWebTestRow);
      assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(game));
      assert.equal(new URL(page.url()).search, '');
      assert.equal(await page.locator('#games').isHidden(), true, 'nothing to say');
      await page.reload();
      await rowShown(page, 0);
      assert.ok(await page.evaluate(() => FS.readdir('/snaphit').includes('webtest.snp')), 'still stored');
      // The fragment form, with an absolute address, to a game already stored
      // (from another address, or the page would not load again).
      await page.goto(`${base}#game=${encodeURIComponent(base + 'webtest.snp')}`);
      await rowShown(page, kWebTestRow);
      assert.equal(await page.locator('#games').isHidden(), true, 'the same bytes ask nothing');
      await page.context().close();
    });

    await t.test('a refused, a missing and a non-web link say why and store nothing', async () => {
      const page = await fresh();
      for (const [link, name, why] of [
        ['broken.snp', 'broken.snp', /broken\.snp: not added: .*check field/],
        ['missing.snp', 'missing.snp', /missing\.snp: not added: it could not be fetched \(the server answered 404\)/],
        ['javascript:alert(1)', 'alert(1)', /not added: the link names no web address/],
      ]) {
        await page.goto(`${base}index.html?game=${encodeURIComponent(link)}`);
        await until(`the reason for ${link}`, async () => why.test(await log(page)));
        assert.equal(await page.locator('#games').isHidden(), false, 'the dialog says it');
        await rowShown(page, 0);
        if (name === 'missing.snp') await shot(page, 'sharing-link-missing.png');
        assert.equal(await storedBytes(page, name), null, `${name} is not stored`);
        assert.ok(!(await page.evaluate(() => FS.readdir('/snaphit'))).includes(name));
      }
      await page.context().close();
    });

    await t.test('a game stored with other bytes is kept or replaced as the player says, and asked about once', async () => {
      const page = await fresh();
      await page.goto(base);
      await rowShown(page, 0);
      // Another game under the link's name, as if added earlier.
      await page.evaluate((bytes) => window.SnaphitStore.put('webtest.snp', new Uint8Array(bytes), null), Array.from(other));
      const question = page.locator('#games-question');
      await page.goto(`${base}index.html?game=webtest.snp`);
      await until('the question', async () =>
        /webtest\.snp is already stored here, with its high scores\. Replace it with the one the link brings\?/
          .test(await question.textContent()));
      await shot(page, 'sharing-link-question.png');
      await question.getByRole('button', { name: 'Keep the stored one' }).click();
      await rowShown(page, 0);  // the stored one's "Added A"
      assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(other));
      // Answered once for these bytes: the same link asks no more.
      await page.goto(`${base}index.html?game=webtest.snp`);
      await rowShown(page, 0);
      assert.equal(await question.isHidden(), true);
      assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(other));

      // Replaced, then played (a score changes its bytes): the link's next
      // visit keeps the played copy without a question.
      await page.evaluate(() => localStorage.clear());
      await page.goto(`${base}index.html?game=webtest.snp`);
      await until('the question', async () => /Replace it with the one the link brings/.test(await question.textContent()));
      await question.getByRole('button', { name: 'Replace' }).click();
      await rowShown(page, kWebTestRow);
      assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(game));
      const played = Buffer.from(game);
      played[played.length - 10] ^= 0xff;  // a picture byte: the check holds
      await page.evaluate((bytes) => window.SnaphitStore.put('webtest.snp', new Uint8Array(bytes), null), Array.from(played));
      await page.goto(`${base}index.html?game=webtest.snp`);
      await rowShown(page, kWebTestRow);
      assert.equal(await question.isHidden(), true);
      assert.deepEqual(await storedBytes(page, 'webtest.snp'), Array.from(played));
      await page.context().close();
    });
  } finally {
    await browser.close();
    await stop();
    fs.rmSync(site, { recursive: true, force: true });
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
