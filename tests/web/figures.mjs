// The web build's figures for docs/web.md, in headless Chromium (SwiftShader's WebGL 2) at 390×844 with a
// device pixel ratio of 3, the game served by wallride-backend --web on loopback: the time from the page's
// start to the garage taking a tap, the frame intervals of a run (median and 99th percentile) and the
// module's heap after it.
//   node tests/web/figures.mjs BACKEND WEB_FOLDER
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const [backend, webFolder] = process.argv.slice(2);
const data = mkdtempSync(join(tmpdir(), 'wallride-figures-'));
const child = spawn(backend, ['--listen', '127.0.0.1:0', '--database', 'sqlite:' + join(data, 'b.db'), '--web', webFolder],
                    { stdio: ['ignore', 'pipe', 'pipe'] });
const url = await new Promise((resolve) => {
  let seen = '';
  child.stderr.on('data', (chunk) => {
    seen += chunk;
    const found = seen.match(/listening on (http:\/\/[0-9.:]+)/);
    if (found) resolve(found[1] + '/');
  });
});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const loads = [];
  for (let i = 0; i < 3; ++i) {
    await (i ? page.reload() : page.goto(url));
    await page.waitForFunction(() => window.Module && Module.wallrideGarageReady, null, { timeout: 240000 });
    loads.push(await page.evaluate(() => Module.wallrideGarageReadyAt));
  }
  await page.touchscreen.tap(195, 718);
  await page.waitForTimeout(1000);
  const intervals = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => {
      times.push(t);
      if (times.length < 601) requestAnimationFrame(step);
      else resolve(times.slice(1).map((x, i) => x - times[i]));
    };
    requestAnimationFrame(step);
  }));
  intervals.sort((a, b) => a - b);
  const at = (q) => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))];
  const heap = await page.evaluate(() => Module.HEAP8.length);
  console.log(JSON.stringify({
    pageToGarageMs: loads.map((x) => Math.round(x)),
    frameMs: { median: +at(0.5).toFixed(1), p99: +at(0.99).toFixed(1), frames: intervals.length },
    heapMiB: +(heap / 1048576).toFixed(1),
  }));
} finally {
  await browser.close();
  child.kill('SIGTERM');
}
