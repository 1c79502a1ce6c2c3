// Debian's Chromium for the browser checks: headless, in a fresh profile
// folder, with the flags that keep it from reaching for the network, which
// this machine does not have (without them it floods it with refused
// connections).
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
