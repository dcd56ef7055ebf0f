// How much of the CPU the page takes while the game waits on its home
// screen, measured in Chromium: the main thread's busy share (its task
// time over wall time) and the renderer process's CPU time.
//
//   node tests/hosts/web/measure-idle.mjs [build-web] [seconds]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { startServer } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = process.argv[2] || path.join(here, '../../../build-web');
const seconds = Number(process.argv[3] || 10);
const { chromium } = await import(path.join(here, 'node_modules/playwright-core/index.mjs'));
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

const server = await startServer(root);
const browser = await chromium.launch({ executablePath, headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'] });
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForTimeout(3000);  // past loading and the first drawing
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const browserCdp = await browser.newBrowserCDPSession();
  const metric = async (name) =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const rendererCpu = async () => {
    const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  };
  const t0 = Date.now(), task0 = await metric('TaskDuration'), cpu0 = await rendererCpu();
  await page.waitForTimeout(seconds * 1000);
  const wall = (Date.now() - t0) / 1000;
  const task = (await metric('TaskDuration')) - task0, cpu = (await rendererCpu()) - cpu0;
  console.log(`home screen, ${wall.toFixed(1)} s: main thread busy ${(100 * task / wall).toFixed(2)} %, ` +
    `renderer CPU ${(cpu / wall).toFixed(3)} s per s`);
} finally {
  await browser.close();
  server.close();
}
