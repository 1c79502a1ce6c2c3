// Opens the HTML report of a project of several hundred flows of unequal
// sizes (html_sample --long) in Debian's Chromium with no network and checks
// what must hold however far a card lies from the view: a link lands on its
// card, after whatever the search, the reader or the window did to the cards
// in between; find-in-page finds a far card's text; printing shows every card.
//
//   node long_report_test.mjs REPORT_PATH
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, removeProfile, untilTheViewRests } from './chromium.mjs';

const reportPath = process.argv[2];
assert.ok(reportPath && fs.existsSync(reportPath), `no report at ${reportPath}`);
const reportUrl = pathToFileURL(path.resolve(reportPath)).href;
const cardCount = 400;
const cardName = (i) => `flow-${String(i).padStart(3, '0')}`;

let userDataDir;
let context;

before(async () => {
  ({ context, userDataDir } = await launchChromium('tarnwick-long-report-'));
  await context.route('**/*', (route) =>
    (route.request().url() === reportUrl ? route.continue() : route.abort('internetdisconnected')));
});

after(async () => {
  await context?.close();
  removeProfile(userDataDir);
});

// A page of the report, once it has read its cards (or, with `early`, never:
// its own read after loading is kept from being scheduled).
async function openReport({ early = false } = {}) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1280, height: 720 });
  if (early) {
    await page.addInitScript(() => {
      const add = window.addEventListener;
      window.addEventListener = function (type, ...rest) {
        if (type !== 'load') add.call(this, type, ...rest);
      };
    });
  }
  await page.goto(reportUrl, { waitUntil: 'load' });
  assert.equal(await page.locator('.flow-card').count(), cardCount);
  await frames(page, early ? 2 : 4);
  return page;
}

// Resolves after `count` frames, and the tasks queued in the last of them.
function frames(page, count) {
  return page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const next = () => (--left > 0 ? requestAnimationFrame(next) : setTimeout(resolve, 0));
    requestAnimationFrame(next);
  }), count);
}

// Clicks `link` and checks that the view comes to rest with card `index` at
// its top (or, for a card too near the end to reach the top, in view at the
// bottom of the page).
async function jumpLands(page, link, index, what) {
  await link.scrollIntoViewIfNeeded();
  await untilTheViewRests(page);
  await link.click();
  await untilTheViewRests(page);
  const where = await page.evaluate((index) => {
    const card = document.querySelectorAll('.flow-card')[index];
    const atBottom = window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1;
    return {
      target: document.querySelector(':target') === card,
      top: Math.round(card.getBoundingClientRect().top),
      atBottom,
      height: window.innerHeight,
    };
  }, index);
  assert.ok(where.target, `${what}: card ${index} is the target`);
  const lands = Math.abs(where.top) <= 1 || (where.atBottom && where.top > 0 && where.top < where.height);
  assert.ok(lands, `${what}: card ${index} stands ${where.top} px below the top of the view`);
}

const sidebarLink = (page, index) => page.locator('.sidebar a').nth(index);

// Far cards down, up, and the last one.
const sidebarJumps = [283, 12, cardCount - 1];

async function jumpAround(page, what) {
  for (const index of sidebarJumps) await jumpLands(page, sidebarLink(page, index), index, what);
}

test('sidebar and step links land on far cards', async () => {
  const page = await openReport();
  try {
    await jumpAround(page, 'sidebar');
    // Each card's first step calls a far flow.
    for (const from of [7, 388, 120]) {
      const reference = page.locator('.flow-card').nth(from).locator('.step a').first();
      const name = await reference.textContent();
      await jumpLands(page, reference, Number(name.slice('flow-'.length)), `the reference in card ${from}`);
    }
  } finally {
    await page.close();
  }
});

test('links land on far cards after the search hid and showed them again', async () => {
  const page = await openReport();
  try {
    const box = page.locator('#searchBox');
    for (const query of ['zqx', 'http']) {
      await box.pressSequentially(query);
      await frames(page, 2);
      for (let k = 0; k < query.length; k++) await box.press('Backspace');
      await frames(page, 2);
      await jumpAround(page, `after "${query}" typed and deleted`);
    }
  } finally {
    await page.close();
  }
});

test('links land below cards that the search opened out of view', async () => {
  const page = await openReport();
  try {
    // Close cards 20 to 22 where they stand in view, leave them, and let a
    // query open them while they are out of view (every card holds "step").
    for (const index of [20, 21, 22]) {
      await jumpLands(page, sidebarLink(page, index), index, 'to close it');
      await page.locator('.flow-summary').nth(index).click();
      await frames(page, 2);
    }
    await jumpLands(page, sidebarLink(page, 0), 0, 'back to the top');
    const box = page.locator('#searchBox');
    await box.pressSequentially('step');
    await frames(page, 2);
    await box.press('Control+A');
    await box.press('Backspace');
    await frames(page, 2);
    assert.deepEqual(await page.$$eval('.flow-card', (cards) => [20, 21, 22].map((i) => cards[i].open)),
      [true, true, true]);
    await jumpAround(page, 'after the search opened cards');
  } finally {
    await page.close();
  }
});

test('links land on far cards after the window changed its width', async () => {
  const page = await openReport();
  try {
    for (const width of [900, 1600]) {
      await page.setViewportSize({ width, height: 720 });
      await frames(page, 3);
      await jumpAround(page, `at ${width} px wide`);
    }
  } finally {
    await page.close();
  }
});

test('a link clicked before the cards are read lands on its far card', async () => {
  const page = await openReport({ early: true });
  try {
    await jumpLands(page, sidebarLink(page, 344), 344, 'before the read');
  } finally {
    await page.close();
  }
});

test('find-in-page finds the text of a far card', async () => {
  const page = await openReport();
  try {
    for (const index of [5, 283, cardCount - 1]) {
      const found = await page.evaluate((title) => {
        window.scrollTo(0, 0);
        getSelection().removeAllRanges();
        if (!window.find(title, true, false, true)) return null;
        const node = getSelection().anchorNode;
        return (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement).closest('.flow-card')?.id ?? '';
      }, `flow: ${cardName(index)}`);
      assert.equal(found, cardName(index), `the title of card ${index}`);
    }
  } finally {
    await page.close();
  }
});

// The text of the first printed pages of `page` and of some far into it
// (the page prints on over a thousand), through pdftotext, without its white
// space (which pdftotext places by the glyphs' positions, letter spacing
// included).
async function printedText(page, folder, name) {
  const pdf = path.join(folder, `${name}.pdf`);
  await page.pdf({ path: pdf, pageRanges: '1-2, 700-703' });
  return execFileSync('pdftotext', [pdf, '-'], { maxBuffer: 1 << 26 }).toString().replace(/\s+/g, '');
}

test('printing shows every card as it shows laid out in full', async () => {
  const page = await openReport();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-print-'));
  try {
    await jumpLands(page, sidebarLink(page, 150), 150, 'before printing');
    const printed = await printedText(page, folder, 'as-is');
    await page.addStyleTag({ content: '.flow-card { content-visibility: visible !important; }' });
    const inFull = await printedText(page, folder, 'in-full');
    assert.match(inFull, /flow:flow-2\d\d.*Step1:Callreusableflowflow-/s, 'the far pages show cards');
    assert.equal(printed, inFull);
  } finally {
    await page.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
