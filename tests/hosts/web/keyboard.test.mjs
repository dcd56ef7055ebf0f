// The phone's own keyboard on the page (Chromium's touch emulation, a phone
// held sideways): the Keyboard button opens it, what is typed reaches the
// game as keys do, the Esc button asks the quit question, and the page
// neither scrolls nor zooms meanwhile. The name typed lands in the game file.
//
// Plays the browser test's game files (every clue is the whole picture);
// needs what browser.test.mjs needs and says "web test skipped: ..." without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  browserOrSkip, startServer, screen, count, until, settle, tapAt, homeShown,
  promptShown, clueShown, nameEntryShown, webBuild, fixtureDir,
} from './helpers.mjs';

const shotsDir = process.env.SNAPHIT_WEB_SHOTS || '';

const { launch, skip } = await browserOrSkip([
  [!fs.existsSync(path.join(webBuild, 'keyboard.js')), `no web build with keyboard.js in ${webBuild} (make web)`],
  [!fs.existsSync(path.join(fixtureDir, 'demo-files.js')), `no packed test files in ${fixtureDir}`],
]);

async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `keyboard-${name}.png`) });
}

const fieldFocused = (page) => page.evaluate(() => document.activeElement === document.getElementById('keys-field'));
// The page as the player sees it: not scrolled, not zoomed, the whole
// canvas in the window.
async function pageStill(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const v = window.visualViewport;
    return {
      scrolled: window.scrollX + window.scrollY + v.offsetLeft + v.offsetTop,
      scale: v.scale,
      canvasInView: r.left >= 0 && r.top >= 0 && r.right <= v.width + 0.5 && r.bottom <= v.height + 0.5 && r.width > 300,
    };
  });
}
const still = { scrolled: 0, scale: 1, canvasInView: true };

// The picture's background in the picture area (7,5)-(206,154): the quit
// question covers it.
const background = (s, rgb) => count(s, 10, 10, 200, 150, rgb);

test('the phone\'s keyboard on the page', { skip }, async () => {
  const { port, stop } = await startServer(webBuild, fixtureDir);
  const browser = await launch();
  const errors = [];
  try {
    const context = await browser.newContext({
      viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2,
    });
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`http://127.0.0.1:${port}/fixture/`);
    assert.ok(await page.locator('#keys-open').isVisible(), 'a touch screen shows the Keyboard button');
    assert.ok(await page.locator('#keys-esc').isVisible(), 'and the Esc button');
    assert.match(await page.locator('#help').innerText(), /tap Keyboard/);

    await until('the home screen', () => homeShown(page));
    await tapAt(page, 224, 152);  // sound off: the tones would hold the game up
    await settle();
    await tapAt(page, 173, 170);  // Play
    await until('the level intro prompt', async () => promptShown(await screen(page)));
    await tapAt(page, 200, 80);
    const clue = await until('a clue', async () => {
      const s = await screen(page);
      return clueShown(s) && !promptShown(s) ? s : null;
    });
    const grey = clue.pixel(20, 20);
    const picture = background(clue, grey);

    // Esc, then any other key from the phone's keyboard: the question and
    // back to the clue.
    await page.locator('#keys-esc').tap();
    await until('the quit question', async () => background(await screen(page), grey) < picture / 10);
    await shot(page, 'quit-question');
    await page.locator('#keys-open').tap();
    assert.ok(await fieldFocused(page), 'the Keyboard button puts the typing into the field');
    assert.deepEqual(await pageStill(page), still);
    await page.keyboard.insertText('n');
    await until('the picture back', async () => background(await screen(page), grey) > picture - 100);
    assert.ok(clueShown(await screen(page)), 'the game goes on');
    await page.locator('#keys-open').tap();
    assert.ok(!(await fieldFocused(page)), 'tapped again it closes the keyboard');

    // Taps alone to the name entry.
    const end = Date.now() + 60000;
    for (;;) {
      assert.ok(Date.now() < end, 'the game reached the name entry');
      const s = await screen(page);
      if (nameEntryShown(s)) break;
      await tapAt(page, 200, 80);  // a clue's hit, or going on at a prompt
      await settle(150);
    }
    await page.locator('#keys-open').tap();
    assert.ok(await fieldFocused(page));
    // Typed text, the phone's Backspace (a deletion in the field), a key
    // with a name while the field has the focus (once, not twice), and a
    // word the keyboard composes before it commits it.
    await page.keyboard.insertText('KEYX');
    await page.evaluate(() => {
      const f = document.getElementById('keys-field');
      f.value = f.value.slice(0, -1);
      f.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }));
    });
    await page.keyboard.press('s');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.imeSetComposition', { text: '!', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.imeSetComposition', { text: '!z', selectionStart: 2, selectionEnd: 2 });
    await cdp.send('Input.insertText', { text: '!z' });
    await settle();
    await shot(page, 'name');
    assert.deepEqual(await pageStill(page), still);
    await page.keyboard.press('Enter');
    await until('the home screen again', () => homeShown(page));
    assert.ok(!(await fieldFocused(page)), 'Enter puts the keyboard away');
    const stored = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/snaphit/webtest.snp'))));
    assert.ok(stored.includes(Buffer.from('WEBT1KEYs!z')), 'the typed name went into the game file');
    await context.close();
  } finally {
    await browser.close();
    await stop();
  }
  assert.deepEqual(errors, [], 'no script errors on the page');
});
