// The web build played in a real browser: wallride-backend --web serves build/web on loopback, Debian's
// Chromium (headless, SwiftShader's WebGL 2) opens it as a phone would (390×844, touch, device pixel ratio
// 3), and the test taps PLAY, steers by holding the screen's halves, waits for the continue offer or the
// finish screen, reloads and finds the coins kept, then hides the page during a run and finds it paused.
// Screenshots (garage, run, finish) go to the output folder. Every wait has a generous bound and the test
// asserts what happened, never how long it took.
//
//   node tests/web/browser-test.mjs BACKEND WEB_FOLDER OUTPUT_FOLDER [--tls CA_FILE CERT KEY]
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const [backend, webFolder, output, ...rest] = process.argv.slice(2);
if (!backend || !webFolder || !output) {
  console.error('usage: browser-test.mjs BACKEND WEB_FOLDER OUTPUT_FOLDER [--tls CA_FILE CERT KEY]');
  process.exit(2);
}
const tls = rest[0] === '--tls' ? { ca: rest[1], cert: rest[2], key: rest[3] } : null;
mkdirSync(output, { recursive: true });
const bound = 240_000; // ms: a watchdog for each wait, far beyond what any step needs

function fail(message) {
  console.error('browser-test: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// The backend on a free loopback port; resolves with its URL from its "listening on" line.
function startBackend() {
  const data = mkdtempSync(join(tmpdir(), 'wallride-web-'));
  const args = ['--listen', '127.0.0.1:0', '--database', 'sqlite:' + join(data, 'backend.db'), '--web', webFolder];
  if (tls) args.push('--tls-cert', tls.cert, '--tls-key', tls.key);
  const child = spawn(backend, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    const read = (chunk) => {
      seen += chunk;
      const found = seen.match(/listening on (https?:\/\/[0-9.:]+)/);
      if (found) resolve({ child, url: found[1].replace(/\/$/, '') + '/' });
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => reject(new Error('the backend ended (' + code + '): ' + seen)));
    setTimeout(() => reject(new Error('the backend did not listen: ' + seen)), 30_000);
  });
}

const status = (page) => page.evaluate(() => JSON.parse(Module.ccall('WallrideStatus', 'string')));
async function waitFor(page, what, test) {
  const until = Date.now() + bound;
  for (;;) {
    const now = await status(page).catch(() => ({}));
    if (test(now)) return now;
    if (Date.now() > until) fail('no ' + what + ' (last status ' + JSON.stringify(now) + ')');
    await page.waitForTimeout(250);
  }
}
async function waitForGarage(page) {
  await page.waitForFunction(() => window.Module && Module.wallrideGarageReady, null, { timeout: bound });
  return waitFor(page, 'garage', (s) => s.garage);
}

// Holds a finger on one half of the screen for a while: the car steers to that side.
async function hold(cdp, x, y, ms, page) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const { child, url } = await startBackend();
const args = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (tls) {
  // The throwaway authority's certificates are the only ones trusted beyond the system's: by the SHA-256
  // of their public keys (the authority's and the server's it signed).
  const spki = (file) => execFileSync('sh', ['-c', 'openssl x509 -in "$1" -pubkey -noout | ' +
                                     'openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64',
                                     'sh', file]).toString().trim();
  args.push('--ignore-certificate-errors-spki-list=' + spki(tls.ca) + ',' + spki(tls.cert));
}
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
const problems = [];
try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    ignoreHTTPSErrors: false,
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(String(e.stack || e)));
  page.on('console', (m) => { if (/error|Aborted/i.test(m.text())) console.log('page: ' + m.text()); });
  const cdp = await context.newCDPSession(page);
  await page.goto(url);

  const garage = await waitForGarage(page);
  console.log('browser-test: the garage takes a tap; coins ' + garage.coins);
  await page.screenshot({ path: join(output, 'garage.png') });

  // PLAY: the wide button at the bottom of the portrait garage.
  await page.touchscreen.tap(195, 718);
  await waitFor(page, 'run after PLAY', (s) => !s.garage && !s.finish);
  for (let i = 0; i < 6; ++i) {
    await hold(cdp, 60, 500, 700, page);
    await hold(cdp, 330, 500, 700, page);
  }
  await page.screenshot({ path: join(output, 'run.png') });
  const ended = await waitFor(page, 'continue offer or finish screen', (s) => s.continueOffer || s.finish);
  console.log('browser-test: the run ended with ' + (ended.finish ? 'the finish screen' : 'the continue offer'));
  if (!ended.finish) {
    // Turning the offer down leads to the finish screen, which pays the run's coins in.
    await page.keyboard.press('Escape');
    await waitFor(page, 'finish screen', (s) => s.finish);
  }
  await page.screenshot({ path: join(output, 'finish.png') });
  // The finish screen has paid the run's coins in (none when the car met no coin) and set the best score.
  const earned = await waitFor(page, 'best score', (s) => s.highScore > 0);
  if (earned.coins < garage.coins) fail('the coins fell from ' + garage.coins + ' to ' + earned.coins);
  // The save reaches IndexedDB before the reload.
  await page.waitForFunction(() => (Module.wallrideFlushes || 0) > 0, null, { timeout: bound });

  await page.reload();
  const reloaded = await waitForGarage(page);
  if (reloaded.coins !== earned.coins || reloaded.highScore !== earned.highScore)
    fail('the reloaded page has ' + JSON.stringify(reloaded) + ', not the ' + earned.coins + ' coins and best score ' +
         earned.highScore + ' of the run');
  console.log('browser-test: after the reload the profile keeps its ' + reloaded.coins + ' coins and best score ' +
              reloaded.highScore);

  // A hidden page pauses the run.
  await page.touchscreen.tap(195, 718);
  await waitFor(page, 'second run', (s) => !s.garage && !s.finish);
  await page.waitForTimeout(1500);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor(page, 'pause while hidden', (s) => s.pauseScreen || s.applicationPaused);
  console.log('browser-test: the hidden page paused the run');

  // A second tab of the same origin is refused while the first holds the game.
  const second = await context.newPage();
  await second.goto(url);
  await second.waitForFunction(() => window.wallrideRefused === true, null, { timeout: bound });
  console.log('browser-test: a second tab is refused');
  if (tls && !url.startsWith('https://')) fail('the server did not speak HTTPS: ' + url);
  if (problems.length) fail('the page failed: ' + problems.join('\n'));
  console.log('browser-test: passed; screenshots in ' + output);
} catch (e) {
  process.exitCode = 1;
  console.error('browser-test: ' + (e.stack || e));
} finally {
  await browser.close();
  child.kill('SIGTERM');
}
