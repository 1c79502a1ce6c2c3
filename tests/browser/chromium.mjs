// Debian's Chromium for the browser checks: headless, in a fresh profile
// folder, with the flags that keep it from reaching for the network, which
// this machine does not have (without them it floods it with refused
// connections); and what the checks of the report's page share.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

// A browser context over a new profile folder; `userDataDir` is for
// removeProfile once the context is closed.
export async function launchChromium(prefix = 'tarnwick-chromium-') {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  return { context, userDataDir };
}

export function removeProfile(userDataDir) {
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
}

// The report scrolls smoothly: until the view rests, a link that a check aims
// at still moves, and a click can land beside it. The view rests once it stays
// put for two frames.
export async function untilTheViewRests(page) {
  let last = null;
  for (let frames = 0; frames < 600; frames++) {
    const y = await page.evaluate(() =>
      new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(window.scrollY)))));
    if (y === last) return;
    last = y;
  }
  throw new Error('the view never came to rest');
}
