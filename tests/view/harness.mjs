// What the browser tests share: checks with a tally, child programs started
// and stopped, waiting on a condition, and a headless Chromium on a pipe.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

import { DevToolsPipe } from './cdp.mjs';

export const children = [];
export const tally = { passed: 0, failed: 0 };

export function check(ok, what, detail) {
  if (ok) {
    ++tally.passed;
    console.log('ok      ' + what);
  } else {
    ++tally.failed;
    console.log('FAILED  ' + what + (detail ? ': ' + detail : ''));
  }
  return ok;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// "--name value" pairs of the command line.
export function parseArgs(argv) {
  const args = {};
  for (let i = 2; i < argv.length; i += 2) args[argv[i].replace(/^--/, '')] = argv[i + 1];
  return args;
}

// Starts a program and resolves with the first line of its standard output
// that matches `ready`.
export function startProgram(file, argv, ready, name) {
  return new Promise((resolve, reject) => {
    const child = spawn(file, argv, { stdio: ['ignore', 'pipe', 'pipe'] });
    children.push(child);
    const timer = setTimeout(() => reject(new Error(name + ' did not start')), 15000);
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(name + ' exited with ' + code)); });
    child.stderr.on('data', (d) => process.stderr.write('[' + name + '] ' + d));
    const lines = readline.createInterface({ input: child.stdout });
    lines.on('line', (line) => {
      const m = line.match(ready);
      if (m) {
        clearTimeout(timer);
        resolve({ child, match: m });
      }
    });
  });
}

export async function until(probe, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => null);
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

// Headless Chromium driven over --remote-debugging-pipe; close() ends it and
// removes its profile.
export function launchBrowser(chromiumPath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-view-chromium-'));
  const browser = spawn(chromiumPath, [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--user-data-dir=' + profile, '--remote-debugging-pipe',
    // Software WebGL for the trusted local page, since there is no GPU.
    '--enable-unsafe-swiftshader', '--hide-scrollbars', '--mute-audio', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  children.push(browser);
  browser.stderr.on('data', () => {});
  const pipe = new DevToolsPipe(browser.stdio[3], browser.stdio[4]);
  async function close() {
    // The profile can go once the browser has exited and stopped writing it.
    const exited = new Promise((r) => (browser.exitCode !== null ? r() : browser.once('exit', r)));
    await pipe.send('Browser.close', {}, undefined, 5000).catch(() => browser.kill('SIGTERM'));
    await Promise.race([exited, sleep(10000)]);
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch (e) {
      console.log('note: could not remove ' + profile + ': ' + e.message);
    }
  }
  return { pipe, close };
}

// Collects what a page reports as errors.
export function collectErrors(page, errors) {
  page.onEvent((method, p) => {
    if (method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
      errors.push('console: ' + p.args.map((a) => a.value || a.description).join(' '));
    if (method === 'Runtime.exceptionThrown')
      errors.push('exception: ' + (p.exceptionDetails.exception || {}).description);
    if (method === 'Log.entryAdded' && p.entry.level === 'error') errors.push('log: ' + p.entry.text);
  });
}

export async function stopChildren() {
  for (const child of children.reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    child.kill('SIGTERM');
    const exited = await Promise.race([new Promise((r) => child.once('exit', () => r(true))), sleep(5000)]);
    if (!exited) child.kill('SIGKILL');
  }
}

// Runs `body` under a watchdog; exits 0 when every check passed.
export function runTest(body, limitMs) {
  const watchdog = setTimeout(() => {
    console.log('FAILED  the test did not finish in ' + limitMs / 1000 + ' s');
    process.exit(1);
  }, limitMs);
  body().catch((e) => check(false, 'browser test ran to the end', e.message)).finally(async () => {
    await stopChildren();
    clearTimeout(watchdog);
    console.log(tally.passed + ' passed, ' + tally.failed + ' failed');
    process.exit(tally.failed === 0 && tally.passed > 0 ? 0 : 1);
  });
}
