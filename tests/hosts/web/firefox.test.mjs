// The published page (snaphit-make publish) opened from the disk in
// Debian's Firefox ESR, headless, driven through WebDriver BiDi (Firefox's
// own remote protocol, spoken here over Node's WebSocket): the game starts
// on its home screen, the page has nothing to say (so the browser keeps its
// files), the page's storage holds the game's files, and a reload finds
// them again. Nothing leaves the file: Firefox runs with every connection
// sent to a closed port.
//
// Needs firefox-esr (scripts/setup.sh web), build-web/publish-page.html,
// snaphit-make and the demo files; says "web test skipped: ..." without.
// Run with node --experimental-websocket (Node 20).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { pathToFileURL } from 'node:url';
import { makeTool, demoDir, publishPage, publishNeeds } from './helpers.mjs';

const shotsDir = process.env.SNAPHIT_SHARING_SHOTS || '';
const firefox = ['firefox-esr', 'firefox'].map((n) => {
  try {
    return execFileSync('sh', ['-c', `command -v ${n}`], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
}).find(Boolean);
const missing = [
  ...publishNeeds,
  [!firefox, 'no firefox-esr on PATH (bash scripts/setup.sh web)'],
  [typeof WebSocket !== 'function', 'no WebSocket in this Node (run it with --experimental-websocket)'],
].filter(([absent]) => absent).map(([, why]) => why);
if (missing.length) console.log(`web test skipped: ${missing.join('; ')}`);
const skip = missing.length > 0 && missing.join('; ');

// Firefox headless with a profile of its own; resolves with the protocol's
// `send` and `close` (which ends Firefox by its PID).
async function startFirefox(profile) {
  // Every connection to a closed local port: the page must need none.
  fs.writeFileSync(path.join(profile, 'user.js'), [
    'user_pref("network.proxy.type", 1);',
    'user_pref("network.proxy.http", "127.0.0.1");', 'user_pref("network.proxy.http_port", 9);',
    'user_pref("network.proxy.ssl", "127.0.0.1");', 'user_pref("network.proxy.ssl_port", 9);',
    'user_pref("network.proxy.allow_hijacking_localhost", true);',
    'user_pref("browser.shell.checkDefaultBrowser", false);', '',
  ].join('\n'));
  const child = spawn(firefox, ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0',
    '--window-size', '1000,700'], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, HOME: profile } });
  let said = '';
  const address = await new Promise((resolve, reject) => {
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (d) => {
      said += d;
      const m = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(said);
      if (m) resolve(m[1]);
    });
    child.on('exit', () => reject(new Error(`firefox ended: ${said}`)));
  });
  const ws = new WebSocket(`${address}/session`);
  await new Promise((resolve, reject) => {
    ws.addEventListener('open', resolve);
    ws.addEventListener('error', () => reject(new Error('no BiDi connection')));
  });
  let next = 0;
  const waiting = new Map();
  ws.addEventListener('message', (e) => {
    const m = JSON.parse(e.data);
    if (m.id && waiting.has(m.id)) {
      waiting.get(m.id)(m);
      waiting.delete(m.id);
    }
  });
  const send = (method, params) => new Promise((resolve, reject) => {
    const id = ++next;
    waiting.set(id, (m) => (m.type === 'error' ? reject(new Error(`${method}: ${m.error}: ${m.message}`)) : resolve(m.result)));
    ws.send(JSON.stringify({ id, method, params }));
  });
  const close = async () => {
    ws.close();
    if (child.exitCode === null && child.signalCode === null) {
      process.kill(child.pid);
      await once(child, 'exit');
    }
  };
  return { send, close };
}

// What the page shows, read in the page: whether the home screen's chosen
// row is drawn (its ink in the list), the page's message, the stored files.
const look = `(async () => {
  const c = document.getElementById('canvas');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let chosen = 0;
  for (let y = 74; y <= 81; y++) for (let x = 80; x <= 230; x++) {
    const i = 4 * (Math.floor((y + 0.5) * c.height / 200) * c.width + Math.floor((x + 0.5) * c.width / 320));
    if (d[i] === 65 && d[i + 1] === 65 && d[i + 2] === 65) chosen++;
  }
  const stored = window.SnaphitStore && window.SnaphitStore.kept() ? (await window.SnaphitStore.list()).map((f) => f.name) : [];
  return JSON.stringify({ home: chosen > 0, message: document.getElementById('message').innerText, stored });
})()`;

test('a published game in Firefox from the disk', { skip }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'snaphit-firefox-'));
  const profile = path.join(dir, 'profile');
  fs.mkdirSync(profile);
  const file = path.join(dir, 'quick.html');
  execFileSync(makeTool, ['publish', path.join(demoDir, 'quick.snp'), '-o', file, '--page', publishPage]);
  const { send, close } = await startFirefox(profile);
  try {
    await send('session.new', { capabilities: {} });
    const context = (await send('browsingContext.getTree', {})).contexts[0].context;
    const seen = async () => {
      const end = Date.now() + 30000;
      for (;;) {
        const r = await send('script.evaluate', { expression: look, target: { context }, awaitPromise: true });
        const state = JSON.parse(r.result.value);
        if (state.home && state.stored.length) return state;
        if (Date.now() > end) assert.fail(`the home screen never came: ${r.result.value}`);
        await new Promise((resolve) => setTimeout(resolve, 300));
      }
    };
    await send('browsingContext.navigate', { context, url: pathToFileURL(file).href, wait: 'complete' });
    const first = await seen();
    assert.equal(first.message, '', 'the page has nothing to say');
    assert.deepEqual(first.stored, ['quick.snp', 'snaphit.ovl']);
    if (shotsDir) {
      const shot = await send('browsingContext.captureScreenshot', { context });
      fs.writeFileSync(path.join(shotsDir, 'sharing-firefox.png'), Buffer.from(shot.data, 'base64'));
    }
    await send('browsingContext.reload', { context, wait: 'complete' });
    const again = await seen();
    assert.equal(again.message, '', 'nothing to say after the reload either');
  } finally {
    await close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
