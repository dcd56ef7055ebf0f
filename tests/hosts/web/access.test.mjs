// The page and the studio from the keyboard and as assistive technology
// reads them: Tab reaches the picture and every button and leaves again,
// keys on a button stay with the button and keys in the picture go to the
// game, the games dialog takes the focus, closes on Escape and gives the
// focus back, the full-screen button works, and axe-core finds nothing
// serious or moderate (nor critical) on the game page, its dialog or the
// studio.
//
// Plays the browser test's game files; needs what browser.test.mjs needs and
// axe-core (npm ci in tests/hosts/web), and says "web test skipped: ..."
// without them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserOrSkip, startServer, screen, until, settle, homeShown, promptShown, clueShown, webBuild, fixtureDir } from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const axePath = path.join(here, 'node_modules/axe-core/axe.min.js');

const { launch, skip } = await browserOrSkip([
  [!fs.existsSync(path.join(webBuild, 'served-files.txt')), `no web build in ${webBuild} (make web)`],
  [!fs.existsSync(path.join(webBuild, 'studio.html')), `no studio in ${webBuild} (make web)`],
  [!fs.existsSync(path.join(fixtureDir, 'demo-files.js')), `no packed test files in ${fixtureDir}`],
  [!fs.existsSync(axePath), 'no axe-core in tests/hosts/web/node_modules (bash scripts/setup.sh web)'],
]);

// What axe-core finds that matters: each rule broken, its impact and where.
async function axeFindings(page) {
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => ({ id: v.id, impact: v.impact, where: v.nodes.map((n) => n.target.join(' ')).slice(0, 3) })));
  return violations.filter((v) => ['critical', 'serious', 'moderate'].includes(v.impact));
}

const focusedId = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a && a !== document.body ? a.id || a.tagName.toLowerCase() : 'body';
});
// The screen as bytes, to tell whether the game drew anything.
async function screenBytes(page) {
  const s = await screen(page);
  const bytes = [];
  for (let y = 0; y < 200; y++) for (let x = 0; x < 320; x++) bytes.push(...s.pixel(x, y));
  return Buffer.from(bytes);
}
const sameScreen = async (page, before) => (await screenBytes(page)).equals(before);

test('the game page from the keyboard, and as axe-core reads it', { skip }, async () => {
  const { port, stop } = await startServer(webBuild, fixtureDir);
  const browser = await launch();
  const errors = [];
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 760 } });
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`http://127.0.0.1:${port}/fixture/`);
    await until('the home screen', () => homeShown(page));
    await until('the games button', () => page.locator('#show-games').isVisible());

    assert.deepEqual(await axeFindings(page), [], 'the game page');
    assert.equal(await page.locator('h1').count(), 1, 'one h1');
    assert.equal(await page.locator('main').count(), 1, 'a main landmark');
    assert.match(await page.locator('#canvas').getAttribute('aria-label'), /Snap-Hit/);

    // Tab from the page's start: the picture first, then the buttons, and on
    // out of the page; Shift+Tab comes back. The game never holds Tab.
    const order = [];
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press('Tab');
      order.push(await focusedId(page));
    }
    assert.deepEqual(order.slice(0, 5), ['canvas', 'pointer-keys', 'full-screen', 'add-games', 'show-games'],
      `Tab order: ${order}`);
    await page.keyboard.press('Shift+Tab');
    assert.notEqual(await focusedId(page), order[5], 'Shift+Tab goes back');

    // The focus ring shows on a button reached by Tab.
    await page.locator('#show-games').focus();
    const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.notEqual(ring, 'none', 'a focused button shows its focus ring');

    // Enter and Space on the button are the button's, not the game's: the
    // dialog opens, takes the focus, and the game's screen stays as it was.
    const home = await screenBytes(page);
    await page.keyboard.press('Enter');
    await until('the games dialog', () => page.locator('#games').isVisible());
    assert.equal(await focusedId(page), 'games', 'the dialog takes the focus');
    assert.deepEqual(await axeFindings(page), [], 'the page with the games dialog open');
    // Tab moves among the dialog's buttons, Escape closes it, the focus goes
    // back to the button that opened it, and the game saw none of it.
    await page.keyboard.press('Tab');
    assert.match(await focusedId(page), /^(button|games-add|games-close)$/, 'Tab reaches the dialog\'s buttons');
    await page.keyboard.press('Escape');
    assert.ok(await page.locator('#games').isHidden(), 'Escape closes the dialog');
    assert.equal(await focusedId(page), 'show-games', 'the focus is back on Stored games');
    await settle();
    assert.ok(await sameScreen(page, home), 'the game got none of the dialog\'s keys');
    await page.keyboard.press('Space');
    await until('the games dialog again', () => page.locator('#games').isVisible());
    await page.locator('#games-close').click();
    assert.equal(await focusedId(page), 'show-games', 'Close gives the focus back too');

    // Escape with the picture focused is the game's: it asks the quit question.
    await page.locator('#canvas').focus();
    await page.keyboard.press('Escape');
    await until('the quit question', async () => !(await sameScreen(page, home)));

    // Full screen and back from the button.
    const full = page.locator('#full-screen');
    await full.click();
    await until('full screen', () => page.evaluate(() => !!document.fullscreenElement));
    await until('the button saying so', async () => await full.getAttribute('aria-pressed') === 'true');
    assert.equal(await full.innerText(), 'Leave full screen');
    await full.click();
    await until('full screen left', () => page.evaluate(() => !document.fullscreenElement));
    await until('the button saying so', async () => await full.getAttribute('aria-pressed') === 'false');
    assert.equal(await full.innerText(), 'Full screen');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await stop();
  }
});

// Tab (or Shift+Tab) until the control `id` has the focus.
async function tabTo(page, id, key = 'Tab') {
  for (let i = 0; i < 12; i++) {
    if (await focusedId(page) === id) return;
    await page.keyboard.press(key);
  }
  assert.fail(`${key} never reached ${id}`);
}
async function pressTimes(page, key, n) {
  for (let i = 0; i < n; i++) await page.keyboard.press(key);
}

test('a player with a keyboard alone: the games dialog, the keyboard pointer, a game', { skip }, async () => {
  const { port, stop } = await startServer(webBuild, fixtureDir);
  const browser = await launch();
  const errors = [];
  try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 760 }, acceptDownloads: true });
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`http://127.0.0.1:${port}/fixture/`);
    await until('the home screen', () => homeShown(page));
    await until('the games button', () => page.locator('#show-games').isVisible());

    // The games dialog: opened, a file downloaded from it, closed.
    await tabTo(page, 'show-games');
    await page.keyboard.press('Enter');
    await until('the games dialog', () => page.locator('#games').isVisible());
    await until('the list', () => page.locator('#games-list button').count());
    await page.keyboard.press('Tab');
    const first = await page.locator('#games-list tr').first().getAttribute('data-name');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Download');
    const download = page.waitForEvent('download');
    await page.keyboard.press('Enter');
    assert.equal((await download).suggestedFilename(), first, 'the file downloaded from the dialog');
    await page.keyboard.press('Escape');
    assert.ok(await page.locator('#games').isHidden(), 'Escape closes the dialog');
    assert.equal(await focusedId(page), 'show-games');

    // The keyboard pointer: on from its button, which hands the focus to the
    // picture and says which keys do what.
    await tabTo(page, 'pointer-keys', 'Shift+Tab');
    assert.equal(await page.locator('#pointer-keys').getAttribute('aria-pressed'), 'false');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#pointer-keys').getAttribute('aria-pressed'), 'true');
    assert.equal(await focusedId(page), 'canvas', 'the picture has the focus');
    const help = page.locator('#pointer-help');
    assert.ok(await help.isVisible(), 'the help says the keys');
    assert.match(await help.textContent(), /arrow keys move the game's pointer.*Insert or Delete presses its button/s);
    assert.deepEqual(await axeFindings(page), [], 'the page with the keyboard pointer on');

    // Into the top-left corner of the home screen's range (10, 4 in mouse
    // units), then 17 steps right and 40 down (4 pixels each): 146, 164, on
    // Play (x 141..205, y 163..176).
    const home = await screenBytes(page);
    await pressTimes(page, 'ArrowLeft', 80);
    await pressTimes(page, 'ArrowUp', 50);
    await pressTimes(page, 'ArrowRight', 17);
    await pressTimes(page, 'ArrowDown', 40);
    await settle();
    assert.ok(!(await sameScreen(page, home)), 'the game\'s pointer moved');
    assert.ok(await homeShown(page), 'the arrows did nothing else');
    await page.keyboard.press('Delete');
    await until('the game started: its first prompt', async () => promptShown(await screen(page)));
    // "Click to go on": a press goes on, to the first clue.
    await page.keyboard.press('Insert');
    await until('a clue', async () => clueShown(await screen(page)));

    // The game's own keys still reach it: Escape asks the quit question,
    // Escape again ends the game.
    await page.keyboard.press('Escape');
    await settle(500);
    await page.keyboard.press('Escape');
    await until('the home screen again', () => homeShown(page));

    // Off again: the arrows are the game's.
    await tabTo(page, 'pointer-keys');
    await page.keyboard.press('Space');
    assert.equal(await page.locator('#pointer-keys').getAttribute('aria-pressed'), 'false');
    assert.ok(await help.isHidden());
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await stop();
  }
});

test('the studio as axe-core reads it', { skip }, async () => {
  const { port, stop } = await startServer(webBuild, fixtureDir);
  const browser = await launch();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const missing = [];
    page.on('response', (r) => { if (r.status() === 404) missing.push(r.url()); });
    await page.goto(`http://127.0.0.1:${port}/studio.html`);
    await page.waitForLoadState('networkidle');
    assert.deepEqual(missing, [], 'the studio asks for nothing that is not served');
    // A browser asks for /favicon.ico (a 404) unless the page names its icon.
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel~="icon"]');
      return link ? (await fetch(link.href)).status : 'no icon named';
    });
    assert.equal(icon, 200, 'the studio names an icon that is served');
    assert.deepEqual(await axeFindings(page), [], 'the studio');
  } finally {
    await browser.close();
    await stop();
  }
});
