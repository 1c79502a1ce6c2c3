// Opens the sample HTML report twice in Debian's Chromium: once with no
// network, and once with the highlighter's files served at their CDN
// addresses from the npm package prismjs@1.29.0. The code blocks must look
// the same both ways: every computed style of their pre and code elements and
// their size are equal, and the highlighter only adds its token colours.
//
// npm's package has no copy of the CDN's minified prism.min.js; its prism.js
// is the same bundle unminified. The test's copy of the page therefore pins
// that file's digest in place of the CDN's; the other digests stand as written.
//
//   node highlighter_test.mjs REPORT_PATH
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { launchChromium, removeProfile } from './chromium.mjs';

const reportPath = process.argv[2];
assert.ok(reportPath && fs.existsSync(reportPath), `no report at ${reportPath}`);
const require = createRequire(import.meta.url);
const prismDir = path.dirname(require.resolve('prismjs/package.json'));
const base = 'https://cdnjs.cloudflare.com/ajax/libs/prism/1.29.0/';
// The page is served from an address of its own, so that both openings load
// the very same bytes.
const pageUrl = 'https://report.tarnwick.test/mule_documentation.html';

// The package file served at each CDN address.
function packageFile(url) {
  const file = url.slice(base.length);
  return path.join(prismDir, file === 'prism.min.js' ? 'prism.js' : file);
}

function digest(bytes) {
  return `sha512-${crypto.createHash('sha512').update(bytes).digest('base64')}`;
}

function pageCopy() {
  const original = fs.readFileSync(reportPath, 'utf8');
  const core = `${base}prism.min.js`;
  const element = new RegExp(`<script src="${core.replace(/[.]/g, '\\.')}" integrity="[^"]*"`);
  assert.match(original, element);
  return original.replace(element, `<script src="${core}" integrity="${digest(fs.readFileSync(packageFile(core)))}"`);
}

let userDataDir;
let context;
const served = [];

before(async () => {
  ({ context, userDataDir } = await launchChromium());
  const copy = pageCopy();
  // Nothing leaves the machine: the page and, for the online opening, the
  // highlighter's files are answered here; every other request is refused.
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url === pageUrl) return route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: copy });
    return route.abort('internetdisconnected');
  });
});

after(async () => {
  await context?.close();
  removeProfile(userDataDir);
});

async function open(online) {
  const page = await context.newPage();
  if (online) {
    await page.route(`${base}**`, (route) => {
      const url = route.request().url();
      served.push(url);
      return route.fulfill({
        status: 200,
        contentType: url.endsWith('.css') ? 'text/css' : 'application/javascript',
        headers: { 'Access-Control-Allow-Origin': '*' },
        body: fs.readFileSync(packageFile(url)),
      });
    });
  }
  await page.goto(pageUrl, { waitUntil: 'load' });
  return page;
}

// Every computed style of each code block's pre and code element, and their
// sizes.
function codeBlocks(page) {
  return page.$$eval('pre.dw-block', (blocks) => {
    // Every longhand the browser lists, and white-space, a shorthand in
    // Chromium.
    const styles = (element) => {
      const style = getComputedStyle(element);
      return Object.fromEntries([...Array.from(style), 'white-space'].map((name) => [name, style.getPropertyValue(name)]));
    };
    const size = (element) => {
      const box = element.getBoundingClientRect();
      return [box.width, box.height];
    };
    return blocks.map((pre) => {
      const code = pre.querySelector('code');
      return { pre: styles(pre), code: styles(code), preSize: size(pre), codeSize: size(code) };
    });
  });
}

test('the code blocks look the same online as offline, with token colours added', async () => {
  const offline = await open(false);
  const online = await open(true);
  try {
    assert.equal(await offline.evaluate(() => typeof window.Prism), 'undefined');
    assert.equal(await online.evaluate(() => typeof window.Prism), 'object');
    assert.deepEqual([...new Set(served)].sort(), [
      'themes/prism-tomorrow.min.css', 'prism.min.js', 'components/prism-json.min.js',
      'components/prism-groovy.min.js', 'components/prism-sql.min.js', 'components/prism-javascript.min.js',
    ].map((file) => base + file).sort());
    // The highlighter ran and its theme applies: the pre elements carry the
    // language class that its rules select, and its rules are loaded.
    assert.deepEqual(await online.$$eval('pre.dw-block', (blocks) => blocks.map((pre) => pre.className)),
      ['dw-block language-javascript', 'dw-block language-groovy']);
    assert.ok(await online.evaluate(() => Array.from(document.styleSheets).some(
      (sheet) => sheet.href?.endsWith('prism-tomorrow.min.css') && sheet.cssRules.length > 0)));

    const expected = await codeBlocks(offline);
    const actual = await codeBlocks(online);
    assert.equal(actual.length, 2);
    for (const [i, block] of actual.entries()) {
      for (const element of ['pre', 'code']) {
        const differing = Object.keys(expected[i][element])
          .filter((name) => block[element][name] !== expected[i][element][name])
          .map((name) => `${name}: ${expected[i][element][name]} offline, ${block[element][name]} online`);
        assert.deepEqual(differing, [], `code block ${i}, ${element}`);
      }
      assert.deepEqual(block.preSize, expected[i].preSize, `code block ${i}, pre size`);
      // The token spans may shape the text a hair differently (kerning stops
      // at an element's edge): the inline code's width is equal to a pixel.
      assert.equal(block.codeSize[1], expected[i].codeSize[1], `code block ${i}, code height`);
      assert.ok(Math.abs(block.codeSize[0] - expected[i].codeSize[0]) < 1, `code block ${i}, code width`);
    }
    // The page's look, as named: its background, wrapping, padding, line
    // height and text colour; the long line of the first block wraps.
    const pre = expected[0].pre;
    assert.equal(pre['background-color'], 'rgb(2, 6, 23)');
    assert.equal(pre['white-space'], 'pre-wrap');
    assert.equal(pre['padding-left'], '18px');
    assert.equal(pre['line-height'], '22.1px');
    assert.equal(expected[0].code.color, 'rgb(209, 213, 219)');
    assert.ok(expected[0].preSize[1] > 8 * 13 * 1.7, 'the long line wraps');

    // The tokens take the theme's colours: the DataWeave comment, and the
    // Groovy keyword "if".
    const colours = await online.evaluate(() => [
      getComputedStyle(document.querySelector('code.language-javascript .token.comment')).color,
      getComputedStyle(document.querySelector('code.language-groovy .token.keyword')).color,
    ]);
    assert.deepEqual(colours, ['rgb(153, 153, 153)', 'rgb(204, 153, 205)']);
  } finally {
    await offline.close();
    await online.close();
  }
});
