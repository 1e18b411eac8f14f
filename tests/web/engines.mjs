// The three browser engines behind one small adapter, so that one list of checks runs in each:
// Debian's Chromium through playwright-core, Firefox ESR through puppeteer-core over WebDriver
// BiDi, and WebKitGTK's MiniBrowser through selenium-webdriver and WebKitWebDriver on an Xvfb
// screen of its own. No browser is ever downloaded: each is the system's.
//
// launchEngine(name) resolves to {name, version, open(url, {viewport, ratio}), close()}; a tab
// is {evaluate(fn, arg), waitFor(fn, what, arg), click(selector), press(key),
// screenshot() of the viewport as a PNG, lines() said on the console, close()}. `ratio` is the device pixel ratio; keys are
// 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Enter'.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { kDeadline, launch as launchChromium } from './lib.mjs';

export const kEngines = ['chromium', 'firefox', 'webkit'];
const kFirefox = process.env.GOBIX_FIREFOX || '/usr/bin/firefox-esr';
const kWebKitDriver = process.env.GOBIX_WEBKIT_DRIVER || 'WebKitWebDriver';
const kMiniBrowser = process.env.GOBIX_MINIBROWSER ||
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Polls `fn` in the page until it returns something true, which it resolves to.
async function poll(evaluate, fn, what, arg) {
  const until = Date.now() + kDeadline;
  for (;;) {
    const value = await evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > until) throw new Error(`the page never got to ${what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

function tabOf({ evaluate, click, press, screenshot, lines, close }) {
  return {
    evaluate, click, press, screenshot, lines, close,
    waitFor: (fn, what, arg) => poll(evaluate, fn, what, arg),
  };
}

// ---- Chromium ------------------------------------------------------------------------------
async function chromium() {
  const browser = await launchChromium();
  return {
    name: 'chromium',
    version: `Chromium ${browser.version()}`,
    async open(url, { viewport, ratio = 1 }) {
      const context = await browser.newContext({ viewport, deviceScaleFactor: ratio });
      const page = await context.newPage();
      const said = [];
      page.on('console', (message) => said.push(message.text()));
      await page.goto(url);
      return tabOf({
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        click: (selector) => page.locator(selector).click(),
        press: (key) => page.keyboard.press(key),
        screenshot: () => page.screenshot(),
        lines: async () => [...said],
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}

// ---- Firefox -------------------------------------------------------------------------------
async function firefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: kFirefox,
    headless: true,
    // Sound may start without a gesture, as Chromium's tests allow it.
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.block-webaudio': false },
    // No sound server and no ALSA device reach it, so that every machine tests the page in a
    // Firefox without sound output.
    env: { ...process.env, PULSE_SERVER: 'unix:/nonexistent', ALSA_CONFIG_PATH: '/dev/null', JACK_NO_START_SERVER: '1' },
  });
  return {
    name: 'firefox',
    version: `Firefox ${(await browser.version()).replace(/^firefox\//, '')}`,
    async open(url, { viewport, ratio = 1 }) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const said = [];
      page.on('console', (message) => said.push(message.text()));
      await page.setViewport({ ...viewport, deviceScaleFactor: ratio });
      await page.goto(url);
      return tabOf({
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        click: (selector) => page.click(selector),
        press: (key) => page.keyboard.press(key),
        screenshot: async () => Buffer.from(await page.screenshot()),
        lines: async () => [...said],
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK -----------------------------------------------------------------------------
function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// An Xvfb screen of its own, large enough for the design at a ratio of 3; resolves to its
// display number and the process.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '4096x3072x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'inherit', 'pipe'] });
  process.on('exit', () => xvfb.kill());
  const [data] = await Promise.race([once(xvfb.stdio[3], 'data'), once(xvfb, 'exit')]);
  if (xvfb.exitCode !== null || xvfb.signalCode !== null) throw new Error(`Xvfb exited (${data})`);
  return { display: `:${String(data).trim()}`, xvfb };
}

// One WebKitWebDriver with its MiniBrowser per device pixel ratio, which WebKitGTK takes from
// GTK's scale (a whole number) when the browser starts.
async function webkitSession(display, ratio) {
  const { Builder } = await import('selenium-webdriver');
  const port = await freePort();
  const driver = spawn(kWebKitDriver, [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'ignore', 'ignore'],
    env: { ...process.env, DISPLAY: display, GDK_SCALE: String(ratio), GDK_DPI_SCALE: '1' },
  });
  process.on('exit', () => driver.kill());
  const until = Date.now() + kDeadline;
  for (;;) {
    try {
      if ((await fetch(`http://127.0.0.1:${port}/status`)).ok) break;
    } catch (_) {
      // not listening yet
    }
    if (driver.exitCode !== null || Date.now() > until) throw new Error('WebKitWebDriver never answered');
    await new Promise((done) => setTimeout(done, 50));
  }
  const session = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: kMiniBrowser, args: ['--automation'] },
  }).build();
  return {
    session,
    version: (await session.getCapabilities()).get('browserVersion'),
    close: async () => {
      try {
        await session.quit();
      } finally {
        driver.kill();
      }
    },
  };
}

const kWebKitKeys = {
  ArrowLeft: 'ARROW_LEFT', ArrowRight: 'ARROW_RIGHT', ArrowUp: 'ARROW_UP', ArrowDown: 'ARROW_DOWN',
  Space: 'SPACE', Enter: 'ENTER',
};

// The page's console, which this driver does not report: collected from the page's load event
// on (what it says earlier is missed here).
const kCollectConsole = () => {
  if (window.testLines) return;
  window.testLines = [];
  const log = console.log.bind(console);
  console.log = (...parts) => {
    window.testLines.push(parts.join(' '));
    log(...parts);
  };
};

async function webkit() {
  const { By, Key } = await import('selenium-webdriver');
  const { display, xvfb } = await startXvfb();
  const sessions = new Map(); // ratio -> session
  const sessionFor = async (ratio) => {
    if (!sessions.has(ratio)) sessions.set(ratio, await webkitSession(display, ratio));
    return sessions.get(ratio);
  };
  const first = await sessionFor(1);
  return {
    name: 'webkit',
    version: `WebKitGTK ${first.version}`,
    async open(url, { viewport, ratio = 1 }) {
      const { session } = await sessionFor(ratio);
      // The window is the viewport and MiniBrowser's bar above it (the window cannot be narrower
      // than the bar, 447 CSS px).
      const window = session.manage().window();
      await window.setRect({ x: 0, y: 0, ...viewport });
      const inner = await session.executeScript('return [innerWidth, innerHeight]');
      await window.setRect({ width: 2 * viewport.width - inner[0], height: 2 * viewport.height - inner[1] });
      await session.get(url);
      await session.executeScript(`(${kCollectConsole})()`);
      const evaluate = (fn, arg) => session.executeScript(`return (${fn}).apply(null, arguments)`, arg);
      return tabOf({
        evaluate,
        click: (selector) => session.findElement(By.css(selector)).click(),
        press: (key) => session.actions().sendKeys(Key[kWebKitKeys[key]]).perform(),
        // The viewport: an element's own screenshot here loses its top rows to black.
        screenshot: async () => Buffer.from(await session.takeScreenshot(), 'base64'),
        lines: () => evaluate(() => window.testLines || []),
        close: () => session.get('about:blank'),
      });
    },
    async close() {
      try {
        for (const session of sessions.values()) await session.close();
      } finally {
        xvfb.kill();
      }
    },
  };
}

export function launchEngine(name) {
  const launchers = { chromium, firefox, webkit };
  if (!launchers[name]) throw new Error(`no engine '${name}' (${kEngines.join(', ')})`);
  return launchers[name]();
}
