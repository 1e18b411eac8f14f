// page_figures.mjs SECONDS: the page in Debian's headless Chromium, served from 127.0.0.1.
// Prints "name value" pairs:
//   page_title_ms        navigation start to the title screen painted (module running, face
//                        drawn, fonts in), median of 7 loads in fresh contexts
//   page_cpu_percent     all of Chromium's processes (utime + stime from /proc) during SECONDS of
//                        play: "GO !", then an arrow key every 300 ms, with the page's signs
//                        shown (a record of this device kept, the sound muted); then
//                        page_renderer_, page_gpu_ and page_browser_cpu_percent, the part of
//                        each of those processes (the page's scripts and drawing, the
//                        compositor's output, the browser's own), and of any other kind
//                        (page_utility_cpu_percent: the audio and network services)
//   anchor_cpu_percent   the same for bench/anchor/ (a bare canvas moving one tile 24 times a
//                        second) and blank_cpu_percent for an empty page, in the same run, each
//                        with the same parts and sent the same keys
//   page_wakes_title_per_s, page_wakes_play_per_s   how often the page's timeout woke it
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve } from '../tests/web/lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const seconds = Number(process.argv[2] || 30);
const viewport = { width: 800, height: 600 };
const hz = 100; // Linux's USER_HZ, the unit of /proc/PID/stat's times

// Which of Chromium's processes `pid` is: its --type (renderer, gpu-process, utility...), or
// browser for the one without.
function kindOf(pid) {
  try {
    // A child process rewrites its command line as one string, its arguments apart by spaces.
    const type = /(?:^|[\s\0])--type=([^\s\0]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
    return type ? type[1] : 'browser';
  } catch (_) {
    return 'gone';
  }
}

function processTree(root) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
        kind: kindOf(name) });
    } catch (_) {
      // gone meanwhile
    }
  }
  const tree = new Map();
  const add = (pid) => {
    tree.set(pid, parents.get(pid) ?? { ticks: 0, kind: 'gone' });
    for (const [child, info] of parents) if (info.ppid === pid && !tree.has(child)) add(child);
  };
  add(root);
  return tree;
}

// CPU of every process this one started (Chromium's, all of them) while `during` runs, in
// percent of one core, in all and by kind of process; this process itself does not count.
async function cpuPercent(during) {
  const root = process.pid;
  const before = processTree(root);
  const t0 = performance.now();
  await during();
  const wall = (performance.now() - t0) / 1000;
  const after = processTree(root);
  const ticks = { all: 0 };
  for (const [pid, { ticks: t, kind }] of after) {
    if (pid === root) continue;
    const spent = t - (before.get(pid)?.ticks ?? 0);
    ticks.all += spent;
    ticks[kind] = (ticks[kind] ?? 0) + spent;
  }
  const percent = {};
  for (const [kind, t] of Object.entries(ticks)) percent[kind] = (100 * t) / hz / wall;
  return percent;
}

// "NAME_cpu_percent ALL", then the part of the renderer, the GPU process, the browser and
// any other kind of process that took some.
function printCpu(name, percent) {
  console.log(`${name}_cpu_percent ${percent.all.toFixed(1)}`);
  const kinds = new Set(['renderer', 'gpu-process', 'browser', ...Object.keys(percent)]);
  kinds.delete('all');
  for (const kind of kinds) {
    const part = percent[kind] ?? 0;
    if (part < 0.05 && !['renderer', 'gpu-process', 'browser'].includes(kind)) continue;
    console.log(`${name}_${kind.replace('-process', '')}_cpu_percent ${part.toFixed(1)}`);
  }
}

// SECONDS of an arrow key every 300 ms, the same keys on every page, so that what the browser
// spends on carrying the keys to a page counts alike for each.
async function pressArrows(page) {
  const arrows = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'];
  let seed = 1;
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    await page.keyboard.press(arrows[seed % 4]);
    await page.waitForTimeout(300);
  }
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve({ extra: [join(here, 'anchor')] });
const browser = await launch({ autoplay: true });
try {
  const loads = [];
  for (let i = 0; i < 7; i++) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.gobix?.titlePaintedAt, null, { timeout: 30000 });
    loads.push(await page.evaluate(() => {
      const fonts = performance.getEntriesByType('resource').filter((r) => r.name.endsWith('.ttf'));
      return Math.max(window.gobix.titlePaintedAt, ...fonts.map((f) => f.responseEnd));
    }));
    await context.close();
  }
  console.log(`page_title_ms ${median(loads).toFixed(0)}`);

  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.addInitScript(() => {
    localStorage.setItem('gobix.record', '12340');
    localStorage.setItem('gobix.muted', '1');
  });
  await page.goto(server.url);
  await page.waitForFunction(() => window.gobix?.ready);
  let wakes = await page.evaluate(() => window.gobix.wakes);
  await page.waitForTimeout(5000);
  const titleWakes = (await page.evaluate(() => window.gobix.wakes)) - wakes;
  console.log(`page_wakes_title_per_s ${(titleWakes / 5).toFixed(1)}`);
  await page.locator('#go').click();
  await page.waitForFunction(() => window.gobix.screen === 'game');
  await page.waitForTimeout(1000);
  wakes = await page.evaluate(() => window.gobix.wakes);
  const play = await cpuPercent(() => pressArrows(page));
  const playWakes = (await page.evaluate(() => window.gobix.wakes)) - wakes;
  printCpu('page', play);
  console.log(`page_wakes_play_per_s ${(playWakes / seconds).toFixed(1)}`);
  await context.close();

  for (const [name, url] of [['anchor', `${server.url}anchor.html`], ['blank', 'about:blank']]) {
    const other = await browser.newContext({ viewport });
    const anchorPage = await other.newPage();
    await anchorPage.goto(url);
    await anchorPage.waitForTimeout(1000);
    const cpu = await cpuPercent(() => pressArrows(anchorPage));
    printCpu(name, cpu);
    await other.close();
  }
} finally {
  await browser.close();
  await server.close();
}
