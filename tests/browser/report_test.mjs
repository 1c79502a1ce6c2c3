// Opens the sample HTML report in Debian's Chromium with no network and checks
// what a reader does with it: search, links, the Copy button, and that all
// content shows although the highlighter cannot load.
//
//   node report_test.mjs REPORT_PATH
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, removeProfile, untilTheViewRests } from './chromium.mjs';

const reportPath = process.argv[2];
assert.ok(reportPath && fs.existsSync(reportPath), `no report at ${reportPath}`);
const reportUrl = pathToFileURL(path.resolve(reportPath)).href;

const highlighterBase = 'https://cdnjs.cloudflare.com/ajax/libs/prism/1.29.0/';
const highlighterFiles = [
  'themes/prism-tomorrow.min.css',
  'prism.min.js',
  'components/prism-json.min.js',
  'components/prism-groovy.min.js',
  'components/prism-sql.min.js',
  'components/prism-javascript.min.js',
];

// The sample project's flows (tests/clients/html_sample.cpp), in page order.
const cardNames = ['orders-api', 'validate-order', 'a<b & "c"', "it's", 'notify', 'twin', 'twin', '',
  'orders ', 'tab\tname', 'new\nline'];
// Cards whose text holds "http": a trigger in the summary, and a step only.
const httpCards = [0, 4];

// Counts how often the page reads the rendered text of a flow card.
function countCardTextReads() {
  const inner = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'innerText');
  window.cardTextReads = 0;
  Object.defineProperty(HTMLElement.prototype, 'innerText', {
    configurable: true,
    get() {
      if (this.classList.contains('flow-card')) window.cardTextReads++;
      return inner.get.call(this);
    },
    set(value) { inner.set.call(this, value); },
  });
}

let userDataDir;
let context;
let page;
const blocked = [];

before(async () => {
  ({ context, userDataDir } = await launchChromium());
  // No network: every request but the report file itself is refused.
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url === reportUrl) return route.continue();
    blocked.push(url);
    return route.abort('internetdisconnected');
  });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await context.addInitScript(countCardTextReads);
  page = context.pages()[0] ?? (await context.newPage());
  await page.clock.install();
  await page.goto(reportUrl, { waitUntil: 'load' });
  // The page reads the cards' texts once, soon after it is shown.
  await page.waitForFunction(() => window.cardTextReads > 0, null, { timeout: 30000 });
});

after(async () => {
  await context?.close();
  removeProfile(userDataDir);
});

function cardStates() {
  return page.$$eval('.flow-card', (cards) =>
    cards.map((card) => ({ id: card.id, shown: getComputedStyle(card).display !== 'none', open: card.open })));
}

async function clickWhenAtRest(link) {
  await link.scrollIntoViewIfNeeded();
  await untilTheViewRests(page);
  await link.click();
}

async function waitUntilTarget(cardIndex) {
  await page.waitForFunction((index) => {
    const card = document.querySelectorAll('.flow-card')[index];
    const top = card.getBoundingClientRect().top;
    return document.querySelector(':target') === card && top >= -1 && top < window.innerHeight;
  }, cardIndex, { timeout: 30000 });
  await untilTheViewRests(page);
}

test('the page shows all its content without the highlighter', async () => {
  assert.deepEqual(blocked.slice().sort(), highlighterFiles.map((file) => highlighterBase + file).sort());
  assert.equal(await page.evaluate(() => typeof window.Prism), 'undefined');

  const states = await cardStates();
  assert.deepEqual(states.map((state) => state.id), cardNames);
  assert.ok(states.every((state) => state.shown && state.open));
  assert.deepEqual(await page.locator('.sidebar a').evaluateAll((links) => links.map((a) => a.textContent)),
    cardNames);
  assert.deepEqual(await page.locator('.config-card h2').allInnerTexts(),
    ['HTTP_Listener_config (listener-config)', 'db (config)', 'Query <&"> config (config)']);
  // A card out of view is rendered once it is scrolled into view.
  const shownText = (element) => {
    element.scrollIntoView();
    return element.innerText;
  };
  assert.equal(await page.locator('.flow-title').nth(2).evaluate(shownText), 'flow: a<b & "c"');

  // The code shows as typed, uncoloured.
  const codes = page.locator('pre.dw-block code');
  assert.deepEqual(await codes.evaluateAll((elements) => elements.map((e) => {
    e.scrollIntoView();
    return [e.className, e.innerText];
  })), [
    ['language-javascript',
      '\n%dw 2.0\noutput application/json\n// DataWeave Script: maps the order\n---\n' +
      `{ ok: payload.a < payload.b && payload.c > 0, note: "${'x'.repeat(300)}" }`],
    ['language-groovy', '\nif (total < 10 && "x" != null) { return \'ok\' }'],
  ]);
  assert.equal(await page.locator('.token').count(), 0);
  assert.ok(await codes.first().isVisible());
});

test('the search shows and opens exactly the matching cards', async () => {
  // Close a card that matches only by a step, and one that does not match.
  for (const index of [4, 3]) await clickWhenAtRest(page.locator('.flow-summary').nth(index));
  let states = await cardStates();
  assert.equal(states[4].open, false);
  assert.equal(states[3].open, false);

  const box = page.locator('#searchBox');
  await box.pressSequentially(' HTTP ');
  states = await cardStates();
  assert.deepEqual(states.map((state, i) => [i, state.shown]), states.map((_, i) => [i, httpCards.includes(i)]));
  for (const i of httpCards) assert.equal(states[i].open, true, `card ${i} is opened`);
  assert.equal(states[3].open, false, 'the search never opens a card that does not match');

  await box.press('Control+A');
  await box.press('Backspace');
  assert.equal(await box.inputValue(), '');
  states = await cardStates();
  assert.ok(states.every((state) => state.shown));
  assert.equal(states[4].open, true);
  assert.equal(states[3].open, false, 'an empty query changes no open state');
  await clickWhenAtRest(page.locator('.flow-summary').nth(3));
});

test('a query typed, changed and emptied shows the matching cards each time', async () => {
  const readsBefore = await page.evaluate(() => window.cardTextReads);
  assert.equal(readsBefore, cardNames.length, 'every card read once after the page was shown');
  await clickWhenAtRest(page.locator('.flow-summary').nth(6));
  const box = page.locator('#searchBox');
  const shown = async () => (await cardStates()).flatMap((state, i) => (state.shown ? [i] : []));

  await box.pressSequentially('SELECT');
  assert.deepEqual(await shown(), [5]);
  await box.press('Control+A');
  await box.pressSequentially('database');
  assert.deepEqual(await shown(), [5, 6]);
  assert.equal((await cardStates())[6].open, true, 'a closed card that matches is opened');
  for (let k = 0; k < 4; k++) await box.press('Backspace');
  assert.equal(await box.inputValue(), 'data');
  assert.deepEqual(await shown(), [0, 5, 6]);
  await box.press('Control+A');
  await box.pressSequentially('no card holds this');
  assert.deepEqual(await shown(), []);
  await box.press('Control+A');
  await box.press('Backspace');
  assert.deepEqual(await shown(), cardNames.map((_, i) => i));
  assert.equal(await page.evaluate(() => window.cardTextReads), readsBefore, 'no key reads the cards again');
});

test('a key released before the cards are read reads them itself', async () => {
  const early = await context.newPage();
  try {
    // The page's own read, scheduled once the page has loaded, never comes.
    await early.addInitScript(() => {
      const add = window.addEventListener;
      window.addEventListener = function (type, ...rest) {
        if (type !== 'load') add.call(this, type, ...rest);
      };
    });
    await early.goto(reportUrl, { waitUntil: 'load' });
    await early.locator('.flow-summary').nth(4).click();
    assert.equal(await early.evaluate(() => window.cardTextReads), 0);
    await early.locator('#searchBox').pressSequentially('http');
    const states = await early.$$eval('.flow-card', (cards) =>
      cards.map((card) => ({ shown: getComputedStyle(card).display !== 'none', open: card.open })));
    assert.deepEqual(states.map((state, i) => [i, state.shown]), states.map((_, i) => [i, httpCards.includes(i)]));
    assert.ok(states.every((state) => state.open));
    assert.equal(await early.evaluate(() => window.cardTextReads), cardNames.length);
  } finally {
    await early.close();
  }
});

test('sidebar links and flow-reference links lead to their cards', async () => {
  await clickWhenAtRest(page.locator('.sidebar a').nth(2));
  await waitUntilTarget(2);

  const references = page.locator('.flow-card').first().locator('.step a');
  assert.deepEqual(await references.evaluateAll((links) => links.map((a) => a.textContent)),
    ['validate-order', 'a<b & "c"', "it's", 'orders ', 'tab\tname', 'new\nline']);
  for (const [reference, card] of [[0, 1], [1, 2], [2, 3], [3, 8], [4, 9], [5, 10]]) {
    await clickWhenAtRest(references.nth(reference));
    await waitUntilTarget(card);
  }
  // Names with white space, from the sidebar as well.
  for (const card of [8, 9, 10, 0]) {
    await clickWhenAtRest(page.locator('.sidebar a').nth(card));
    await waitUntilTarget(card);
  }

  // Two flows of one name: both links lead to the first card.
  await clickWhenAtRest(page.locator('.sidebar a').nth(6));
  await waitUntilTarget(5);
});

test('a Copy button copies its code and reads "Copied!" for 1500 ms', async () => {
  const button = page.locator('.copy-btn').nth(1);
  // The button in view and laid out, two frames on, so that the click lands
  // on it even on a busy machine.
  await button.scrollIntoViewIfNeeded();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  // From here on the page's time moves only when the test moves it.
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  await button.click();
  // The label changes in the click's handler; with the page's time paused it
  // cannot change back, so waiting for it is safe.
  let label = await button.innerText();
  for (let tries = 0; label !== 'Copied!' && tries < 100; tries++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    label = await button.innerText();
  }
  assert.equal(label, 'Copied!');
  // The clipboard is written asynchronously: read it until the code arrives.
  const expectedCode = '\nif (total < 10 && "x" != null) { return \'ok\' }';
  let copied = await page.evaluate(() => navigator.clipboard.readText());
  for (let tries = 0; copied !== expectedCode && tries < 100; tries++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    copied = await page.evaluate(() => navigator.clipboard.readText());
  }
  assert.equal(copied, expectedCode);
  await page.clock.runFor(1499);
  assert.equal(await button.innerText(), 'Copied!');
  await page.clock.runFor(1);
  assert.equal(await button.innerText(), 'Copy');

  // Each press starts its own timer: the first one ends the label.
  await button.click();
  await page.clock.runFor(1000);
  await button.click();
  await page.clock.runFor(500);
  assert.equal(await button.innerText(), 'Copy');
  await page.clock.runFor(1000);
  assert.equal(await button.innerText(), 'Copy');
});
