// The teach pendant in a real browser: headless Chromium against zarn-view
// (--allow-control --program FILE) and the controller simulator.
//   node pendant_browser_test.mjs --sim PATH --view PATH --zarnctl PATH --out DIR [--chromium PATH]
// Holding a jog button moves the joint and releasing it stops the arm within
// 300 ms; a key does the same; three recorded steps run in order through
// their targets; a saved program reloads identically (and runs in zarnctl);
// a second page is read-only until it takes over; closing the tab while
// holding stops the arm. With ZARN_VIEW_PENDANT_SCREENSHOT set, the
// screenshot is also written there (the documentation's picture).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { Page } from './cdp.mjs';
import { check, collectErrors, launchBrowser, parseArgs, runTest, sleep, startProgram, until } from './harness.mjs';
import { simulatorJoints } from './simwire.mjs';

const args = parseArgs(process.argv);
const chromiumPath = args.chromium || '/usr/bin/chromium';
const STOP_WITHIN_MS = 300;

const distance = (a, b) => Math.hypot(...a.map((v, i) => v - b[i]));

// Joint angles sampled from the simulator until `done()` holds; [{t, q}].
async function sampleJoints(port, done, timeoutMs) {
  const samples = [];
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    samples.push({ t: Date.now(), q: await simulatorJoints(port) });
    if (await done(samples)) break;
    await sleep(15);
  }
  return samples;
}

// Samples until the arm has stood still for half a second; when it came to rest.
async function restTime(port) {
  const samples = await sampleJoints(port, (s) => {
    const last = s[s.length - 1];
    const still = s.filter((x) => last.t - x.t <= 500 && distance(x.q, last.q) < 1e-7);
    return last.t - s[0].t > 500 && still.length > 0 && last.t - still[0].t >= 500;
  }, 10000);
  const last = samples[samples.length - 1];
  let rest = last.t;
  for (let i = samples.length - 1; i >= 0 && distance(samples[i].q, last.q) < 1e-7; --i) rest = samples[i].t;
  return { rest, q: last.q };
}

async function centre(page, selector) {
  return page.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
}

async function mouse(page, type, at) {
  await page.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
}

// Presses a jog button and waits until joint `index` has moved by `by`
// (signed). On a machine so loaded that the page's keep-alives come late, the
// view's dead-man ends the jog, as it must: the button is pressed again.
async function holdUntilMoved(page, port, selector, index, by) {
  const at = await centre(page, selector);
  const start = await simulatorJoints(port);
  for (let attempt = 1; ; ++attempt) {
    await mouse(page, 'mousePressed', at);
    const moved = await until(async () => {
      const q = await simulatorJoints(port);
      if (by > 0 ? q[index] > start[index] + by : q[index] < start[index] + by) return 'moved';
      const said = await page.evaluate(`document.getElementById('pendant-message').textContent`);
      return said.startsWith('jog ended: no keep-alive') ? said : null;
    }, 15000, selector + ' to move joint ' + (index + 1));
    if (moved === 'moved') return { at, start };
    if (attempt === 3) throw new Error(selector + ': ' + moved + ', three times');
    console.log('note: ' + moved + ' (a loaded machine); pressing again');
    await mouse(page, 'mouseReleased', at);
  }
}

async function release(page, at) {
  await mouse(page, 'mouseReleased', at);
  return Date.now();
}

async function click(page, selector) {
  await page.evaluate(`document.querySelector(${JSON.stringify(selector)}).click()`);
}

const stepCount = (page) => page.evaluate(`document.querySelectorAll('#steps li').length`);

async function openPage(pipe, base, errors) {
  const page = await Page.open(pipe);
  collectErrors(page, errors);
  for (const domain of ['Runtime', 'Log', 'Page']) await page.send(domain + '.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  const loaded = page.waitForEvent('Page.loadEventFired', 20000);
  await page.send('Page.navigate', { url: base });
  await loaded;
  await page.waitFor(`(() => { const v = window.zarnView; return v && v.model && v.model.dh && v.state &&
    v.state.joints && v.status && v.status.link.connected && ZarnPendant.state.holder; })()`, 20000, 'the pendant');
  return page;
}

async function run() {
  const out = args.out || fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-pendant-test-'));
  const downloads = path.join(out, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  const initial = path.join(out, 'initial.json');
  fs.writeFileSync(initial, JSON.stringify({ format: 'zarn-program', version: 1, name: 'cell',
    steps: [{ name: 'hello', kind: 'wait', seconds: 0.1 }] }));

  const sim = await startProgram(args.sim, ['--port', '0', '--log-level', 'error'], /listening on [\d.]+:(\d+)/, 'simulator');
  const port = Number(sim.match[1]);
  const zarnctl = (...a) => spawnSync(args.zarnctl, ['--port', String(port), ...a], { encoding: 'utf8', timeout: 60000 });
  check(zarnctl('startup').status === 0, 'the arm starts up');
  // Software WebGL at 60 frames a second can starve the page's keep-alives on
  // a loaded machine; 10 leave the page room.
  const view = await startProgram(args.view, ['--port', String(port), '--listen', '127.0.0.1:0', '--allow-control',
    '--max-rate', '10', '--program', initial], /serving (http:\/\/127\.0\.0\.1:\d+\/)/, 'zarn-view');
  const base = view.match[1];

  const { pipe, close } = launchBrowser(chromiumPath);
  const errors = [];
  try {
    const page = await openPage(pipe, base, errors);
    check(await page.evaluate('ZarnPendant.state.holder.you'), 'the first page holds control');
    const first = await page.waitFor(`(() => { const n = document.querySelector('#steps li .step-name');
      return n ? n.textContent : ''; })()`, 10000, 'the program');
    check(first === 'hello', 'the --program file is the page\'s program', first);

    // Hold to run, release to stop.
    let held = await holdUntilMoved(page, port, '.jog[data-axis="J1"][data-dir="+"]', 0, 0.05);
    const moved = await simulatorJoints(port);
    check(moved.slice(1).every((v, i) => Math.abs(v - held.start[i + 1]) < 1e-6), 'holding J1+ moves joint 1 alone');
    let released = await release(page, held.at);
    let rest = await restTime(port);
    check(rest.rest - released < STOP_WITHIN_MS, 'releasing it stops the arm within 300 ms',
      (rest.rest - released) + ' ms');

    // The same by key: Q is J1+.
    const beforeKey = await simulatorJoints(port);
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code: 'KeyQ', key: 'q', windowsVirtualKeyCode: 81 });
    await until(async () => (await simulatorJoints(port))[0] > beforeKey[0] + 0.03, 15000, 'key Q to move joint 1');
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'KeyQ', key: 'q', windowsVirtualKeyCode: 81 });
    released = Date.now();
    rest = await restTime(port);
    check(rest.rest - released < STOP_WITHIN_MS, 'key Q jogs joint 1 while held', (rest.rest - released) + ' ms');

    // Three recorded steps: joint, line, joint, at three places (reached by
    // moves, which need no keep-alive).
    const places = [[0.3, -0.2, 1.4, 0, 1.5, 0], [0.3, -0.1, 1.5, 0.1, 1.4, 0], [0.1, -0.1, 1.3, 0.1, 1.5, 0.2]];
    const kinds = ['joint', 'line', 'joint'];
    for (let i = 0; i < 3; ++i) {
      const moved = zarnctl('move', 'joint', ...places[i].map(String), '--speed', '1');
      check(moved.status === 0, 'the arm moves to place ' + (i + 1), moved.stderr);
      await page.waitFor(`(() => { const q = window.zarnView.state.joints, p = ${JSON.stringify(places[i])};
        return q && q.every((v, j) => Math.abs(v - p[j]) < 1e-6); })()`, 10000, 'the page to see place ' + (i + 1));
      await click(page, '#rec-' + kinds[i]);
      await page.waitFor(`document.querySelectorAll('#steps li').length === ${i + 2}`, 10000, 'recorded step ' + (i + 1));
    }
    const targets = await page.evaluate(`ZarnPendant.state.program.steps.slice(1).map((s) => s.target)`);
    check(targets.length === 3 && targets.every((t) => t && t.length === 6), 'each recorded step has a target');

    // The ghost at the selected line step, and the picture for the docs.
    await click(page, '#steps li:nth-child(3)');
    check(await page.evaluate('window.zarnView.scene.ghostVisible()'), 'the ghost arm shows the selected step');
    await sleep(300);
    const shot = path.join(out, 'zarn-view-pendant.png');
    fs.writeFileSync(shot, await page.screenshot());

    // Away from the last target, then Run from the first step.
    check(zarnctl('move', 'joint', '-0.2', '-0.2', '1.4', '0', '1.5', '0', '--speed', '1').status === 0, 'the arm moves away');
    await click(page, '#steps li:nth-child(1)');
    await click(page, '#run-run');
    let sawRunning = false;
    const samples = await sampleJoints(port, async () => {
      const r = await page.evaluate(`(() => { const r = ZarnPendant.state.run;
        return { running: !!(r && r.running), state: r ? r.state : '', highlighted: !!document.querySelector('#steps li.running') }; })()`);
      sawRunning = sawRunning || r.highlighted;
      return !r.running && r.state === 'done';
    }, 60000);
    check(sawRunning, 'the running step is highlighted');
    const closest = targets.map((t) => {
      let best = { d: Infinity, t: 0 };
      samples.forEach((s) => { const d = distance(s.q, t); if (d < best.d) best = { d, t: s.t }; });
      return best;
    });
    check(closest.every((c) => c.d < 0.01), 'the pushes pass through each target',
      closest.map((c) => c.d.toFixed(4)).join(', '));
    check(closest[0].t <= closest[1].t && closest[1].t <= closest[2].t, 'the steps run in order');

    // Save, change, load the saved file: the program is the same again.
    await pipe.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const text = await page.evaluate('ZarnPendant.programText()');
    await click(page, '#prog-save');
    const saved = path.join(downloads, 'cell.json');
    await until(async () => fs.existsSync(saved) && fs.readFileSync(saved, 'utf8') === text, 10000, 'the download');
    check(fs.readFileSync(saved, 'utf8') === text, 'Save writes the program');
    await click(page, '#steps li:nth-child(2)');
    await click(page, '#step-delete');
    await page.waitFor(`document.querySelectorAll('#steps li').length === 3`, 10000, 'the delete');
    const { root } = await page.send('DOM.getDocument');
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#prog-load' });
    await page.send('DOM.setFileInputFiles', { nodeId, files: [saved] });
    await page.waitFor(`document.querySelectorAll('#steps li').length === 4`, 10000, 'the load');
    check(await page.evaluate('ZarnPendant.programText()') === text, 'a saved program reloads identically');
    const ctl = zarnctl('--json', 'program', 'run', saved);
    check(ctl.status === 0, 'zarnctl program run runs the saved file', ctl.stderr);

    // A file that is not valid is refused whole, naming the step.
    const bad = path.join(out, 'bad.json');
    fs.writeFileSync(bad, JSON.stringify({ format: 'zarn-program', version: 1, steps: [{ kind: 'wait', seconds: 1 }, { name: 'x', kind: 'weld' }] }));
    await page.send('DOM.setFileInputFiles', { nodeId, files: [bad] });
    const refused = await page.waitFor(`document.getElementById('pendant-message').textContent`, 10000, 'the refusal');
    check(refused.includes('step 2 "x": unknown step kind "weld"') && (await stepCount(page)) === 4,
      'a bad file is refused with the step named', refused);

    // A second page is read-only and says who holds control; it can take over.
    const second = await openPage(pipe, base, errors);
    const holderText = await second.waitFor(`(() => { const t = document.getElementById('holder-text').textContent;
      return t.startsWith('read-only') ? t : ''; })()`, 10000, 'the second page to be read-only');
    check(holderText.startsWith('read-only: control is held by the page at 127.0.0.1'), 'a second page is read-only', holderText);
    check(await second.evaluate(`document.querySelector('.jog').disabled && document.getElementById('run-run').disabled`),
      'its pendant buttons are disabled');
    const status = await second.evaluate(`fetch('/api/control/jog/start', { method: 'POST', headers: { 'X-Zarn-View': 'control' },
      body: JSON.stringify({ client: ZarnPendant.client, axis: 'J1', direction: '+', speed: 0.5 }) }).then((r) => r.status)`);
    check(status === 409, 'the view refuses its jog', String(status));
    await click(second, '#btn-take');
    await second.waitFor('ZarnPendant.state.holder && ZarnPendant.state.holder.you', 5000, 'the take-over');
    await page.waitFor(`document.getElementById('holder-text').textContent.startsWith('read-only')`, 5000,
      'the first page to turn read-only');
    check(true, 'taking over makes the first page read-only');

    // Closing the tab while holding a jog button stops the arm.
    held = await holdUntilMoved(second, port, '.jog[data-axis="J1"][data-dir="+"]', 0, 0.05);
    await pipe.send('Target.closeTarget', { targetId: second.targetId });
    const closed = Date.now();
    rest = await restTime(port);
    check(rest.rest - closed < 2 * STOP_WITHIN_MS, 'closing the tab while holding stops the arm',
      (rest.rest - closed) + ' ms');

    // The refusals this test provokes (a bad file, a read-only page) are answered 400 and 409.
    const unexpected = errors.filter((e) => !/status of (400|409) /.test(e));
    check(unexpected.length === 0, 'no console errors but the provoked refusals', unexpected.join(' | '));
    if (process.env.ZARN_VIEW_PENDANT_SCREENSHOT) fs.copyFileSync(shot, process.env.ZARN_VIEW_PENDANT_SCREENSHOT);
    console.log('screenshot: ' + shot);
  } finally {
    await close();
  }
}

runTest(run, 240000);
