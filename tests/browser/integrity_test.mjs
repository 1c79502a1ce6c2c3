// Checks the highlighter elements of the sample HTML report: each of the six
// loads Prism 1.29.0 from the CDN with a Subresource Integrity digest and
// crossorigin="anonymous", and the digests of the theme and the components
// are those of the files of the npm package prismjs@1.29.0. (The CDN's
// prism.min.js is minified by the CDN and has no copy in the package.)
//
//   node integrity_test.mjs REPORT_PATH
import { test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const page = fs.readFileSync(process.argv[2], 'utf8');
const require = createRequire(import.meta.url);
const prismDir = path.dirname(require.resolve('prismjs/package.json'));
const base = 'https://cdnjs.cloudflare.com/ajax/libs/prism/1.29.0/';

// Every link or script element of the page with its attributes.
const elements = [...page.matchAll(/<(link|script)\b([^>]*)>/g)].map(([, tag, attributes]) => ({
  tag,
  attributes: Object.fromEntries([...attributes.matchAll(/([a-z]+)="([^"]*)"/g)].map(([, name, value]) => [name, value])),
}));

test('the package is prismjs 1.29.0', () => {
  assert.equal(JSON.parse(fs.readFileSync(path.join(prismDir, 'package.json'), 'utf8')).version, '1.29.0');
});

test('six highlighter elements, in order, each pinned and anonymous', () => {
  const loaded = elements.filter((e) => e.attributes.href || e.attributes.src);
  assert.deepEqual(loaded.map((e) => [e.tag, e.attributes.href ?? e.attributes.src]), [
    ['link', `${base}themes/prism-tomorrow.min.css`],
    ['script', `${base}prism.min.js`],
    ['script', `${base}components/prism-json.min.js`],
    ['script', `${base}components/prism-groovy.min.js`],
    ['script', `${base}components/prism-sql.min.js`],
    ['script', `${base}components/prism-javascript.min.js`],
  ]);
  for (const e of loaded) {
    assert.match(e.attributes.integrity ?? '', /^sha512-[A-Za-z0-9+/]{86}==$/);
    assert.equal(e.attributes.crossorigin, 'anonymous');
  }
});

test('the digests match the package files', () => {
  const checked = elements
    .map((e) => e.attributes.href ?? e.attributes.src)
    .filter((url) => url && url !== `${base}prism.min.js`);
  assert.equal(checked.length, 5);
  for (const url of checked) {
    const file = path.join(prismDir, url.slice(base.length));
    const digest = `sha512-${crypto.createHash('sha512').update(fs.readFileSync(file)).digest('base64')}`;
    const element = elements.find((e) => (e.attributes.href ?? e.attributes.src) === url);
    assert.equal(element.attributes.integrity, digest, url);
  }
});
