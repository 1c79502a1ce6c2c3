// Times the HTML report's flow search while typing, in Debian's Chromium
// (headless, no network): for each page, a query that matches nothing is
// typed and deleted key by key, then a query that matches some cards ("http")
// likewise, so the keys cover the query that hides every card, the emptied
// field that shows every card again and the queries in between.
//
// Each key release is timed inside the page, from the start of its keyup
// event to the end of the work it leaves for the next frame: the search
// handler, and the style and layout of the page, forced right after it. The
// paint that follows is not included. A second figure, to the end of the next
// frame, also holds the wait for that frame.
//
// The pages take turns key sequence by key sequence, in a rotating order, so
// that all of them share the machine's load alike; medians over all rounds.
//
//   node bench/search_typing.mjs [--rounds 15] LABEL=REPORT.html ...
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
// Chromium as the browser tests launch it (with their playwright-core).
import { launchChromium, removeProfile } from '../tests/browser/chromium.mjs';

const KEYS = [...'zqx', 'Backspace', 'Backspace', 'Backspace', ...'http', 'Backspace', 'Backspace', 'Backspace',
  'Backspace'];

function parseArguments(argv) {
  let rounds = 15;
  const pages = [];
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--rounds') {
      rounds = Number(argv[++i]);
    } else {
      const at = argv[i].indexOf('=');
      assert.ok(at > 0, `not LABEL=PATH: ${argv[i]}`);
      pages.push({ label: argv[i].slice(0, at), file: path.resolve(argv[i].slice(at + 1)) });
    }
  }
  assert.ok(pages.length > 0 && rounds > 0, 'usage: search_typing.mjs [--rounds N] LABEL=REPORT.html ...');
  return { rounds, pages };
}

// Installed in every page before its own script runs.
function timeKeyReleases() {
  let start = 0;
  window.keyTimes = [];
  window.addEventListener('keyup', () => { start = performance.now(); }, true);
  window.addEventListener('keyup', () => {
    void document.documentElement.offsetHeight;  // style and layout, now
    const work = performance.now() - start;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.keyTimes.push({ work, frame: performance.now() - start });
      channel.port2.postMessage(null);
    });
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The value that nine in ten of `values` do not exceed.
function tenthLargest(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(sorted.length * 0.9) - 1)];
}

async function main() {
  const { rounds, pages } = parseArguments(process.argv.slice(2));
  const { context, userDataDir } = await launchChromium('tarnwick-bench-chromium-');
  try {
    // No network: the highlighter stays away, as when the page is opened offline.
    await context.route('**/*', (route) =>
      (route.request().url().startsWith('file:') ? route.continue() : route.abort('internetdisconnected')));
    await context.addInitScript(timeKeyReleases);
    for (const entry of pages) {
      entry.page = await context.newPage();
      const loading = Date.now();
      await entry.page.goto(pathToFileURL(entry.file).href, { waitUntil: 'load', timeout: 300000 });
      // Let the page finish what it does once it is shown (the report reads
      // its cards' texts then) before any key is timed.
      await entry.page.evaluate(() => new Promise((resolve) => {
        requestAnimationFrame(() => setTimeout(() => setTimeout(resolve, 500), 0));
      }));
      entry.loadSeconds = (Date.now() - loading) / 1000;
      entry.cards = await entry.page.evaluate(() => document.getElementsByClassName('flow-card').length);
      entry.bytes = fs.statSync(entry.file).size;
      entry.times = KEYS.map(() => []);
    }
    for (let round = 0; round < rounds; round++) {
      for (let k = 0; k < pages.length; k++) {
        const entry = pages[(round + k) % pages.length];
        const { page } = entry;
        await page.bringToFront();
        await page.evaluate(() => { window.keyTimes = []; });
        await page.locator('#searchBox').focus();
        for (const [i, key] of KEYS.entries()) {
          await page.keyboard.press(key);
          const time = await page.waitForFunction((count) => window.keyTimes.length === count && window.keyTimes.at(-1),
            i + 1, { timeout: 120000 });
          entry.times[i].push(await time.jsonValue());
        }
        assert.equal(await page.locator('#searchBox').inputValue(), '');
      }
    }
    const rows = [];
    for (const entry of pages) {
      const all = entry.times.flat();
      const emptied = [entry.times[5], entry.times[13]].flat();
      const nothing = entry.times.slice(1, 4).flat();  // "zq", "zqx", "zq"
      rows.push({
        page: entry.label,
        cards: entry.cards,
        'MB': (entry.bytes / 1e6).toFixed(2),
        'load s': entry.loadSeconds.toFixed(1),
        'all keys ms': median(all.map((t) => t.work)).toFixed(1),
        'worst key ms': Math.max(...entry.times.map((times) => median(times.map((t) => t.work)))).toFixed(1),
        'worst key p90 ms': Math.max(...entry.times.map((times) => tenthLargest(times.map((t) => t.work)))).toFixed(1),
        'no match ms': median(nothing.map((t) => t.work)).toFixed(1),
        'emptied ms': median(emptied.map((t) => t.work)).toFixed(1),
        'to next frame ms': median(all.map((t) => t.frame)).toFixed(1),
      });
    }
    console.log(`${rounds} rounds of ${KEYS.length} keys per page; medians in ms of the work each key release ` +
      'leaves before the next frame (handler, style, layout); "worst key" is the largest of the per-key medians, ' +
      '"worst key p90" the largest of the per-key 90th percentiles.');
    console.table(rows);
    console.log('Per key (the query after the key), medians in ms:');
    const perKey = {};
    for (const entry of pages) {
      let query = '';
      perKey[entry.label] = {};
      for (const [i, key] of KEYS.entries()) {
        query = key === 'Backspace' ? query.slice(0, -1) : query + key;
        perKey[entry.label][`${i + 1} "${query}"`] = median(entry.times[i].map((t) => t.work)).toFixed(1);
      }
    }
    console.table(perKey);
  } finally {
    await context.close();
    removeProfile(userDataDir);
  }
}

await main();
