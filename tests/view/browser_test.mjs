// The view in a real browser: headless Chromium, driven over its DevTools
// protocol, opens the page served by zarn-view against the controller
// simulator while a demo application moves the arm.
//   node browser_test.mjs --sim PATH --view PATH --demo PATH --out DIR [--chromium PATH]
// Exit status 0 when every check passes, 1 otherwise. With ZARN_VIEW_SCREENSHOT
// set, the screenshot is also written there (the README's picture).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { Page } from './cdp.mjs';
import { check, children, collectErrors, launchBrowser, parseArgs, runTest, sleep, startProgram, until } from './harness.mjs';
import { decodePng, pixelAt, colourDistance, differingShare } from './png.mjs';
import { simulatorJoints } from './simwire.mjs';

const args = parseArgs(process.argv);
const chromiumPath = args.chromium || '/usr/bin/chromium';
const BACKGROUND = [0x1b, 0x20, 0x27];
const DEG = 180 / Math.PI;

async function viewerState(base) {
  const response = await fetch(base + 'api/state');
  return response.json();
}

async function run() {
  const out = args.out || fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-view-test-'));
  fs.mkdirSync(out, { recursive: true });

  // The controller, the view, then the demo: the view must see the start-up.
  const sim = await startProgram(args.sim, ['--port', '0', '--log-level', 'error'],
    /listening on [\d.]+:(\d+)/, 'simulator');
  const simPort = Number(sim.match[1]);
  const view = await startProgram(args.view, ['--port', String(simPort), '--listen', '127.0.0.1:0',
    '--allow-control', '--tool', '0,0,0.12'], /serving (http:\/\/127\.0\.0\.1:\d+\/)/, 'zarn-view');
  const base = view.match[1];
  await until(async () => (await viewerState(base)).status.link.connected, 15000, 'the view to log in');
  if (args.demo) {
    const demo = spawn(args.demo, ['127.0.0.1', String(simPort)], { stdio: ['ignore', 'ignore', 'inherit'] });
    children.push(demo);
    await until(async () => (await viewerState(base)).events.events.some((e) => e.type === 20), 20000,
      'the start-up event');
  }

  const { pipe, close } = launchBrowser(chromiumPath);

  try {
    const page = await Page.open(pipe);
    const requests = [];
    const errors = [];
    page.onEvent((method, p) => {
      if (method === 'Network.requestWillBeSent') requests.push(p.request.url);
    });
    collectErrors(page, errors);
    for (const domain of ['Network', 'Runtime', 'Log', 'Page']) await page.send(domain + '.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
    const loaded = page.waitForEvent('Page.loadEventFired', 20000);
    await page.send('Page.navigate', { url: base });
    await loaded;

    await page.waitFor(`(() => { const v = window.zarnView; return v && v.model && v.model.dh && v.state &&
      v.state.joints && v.status && v.status.link.connected; })()`, 20000, 'the page to show the arm');
    check(await page.evaluate('!!window.zarnView.scene'), 'WebGL scene created');

    // The arm is drawn from the DH lengths: its flange is where the library says.
    const flangeGap = await page.evaluate(`(() => {
      const v = window.zarnView, m = v.scene.modelFlange(), f = v.state.flange.pos;
      return Math.hypot(m[0] - f[0], m[1] - f[1], m[2] - f[2]); })()`);
    check(flangeGap < 1e-6, 'arm drawn from the DH lengths ends at the reported flange', 'gap ' + flangeGap + ' m');

    const startup = await page.evaluate(`(() => { const li = document.querySelector('#events li[data-type="20"]');
      return li ? li.textContent : ''; })()`);
    if (args.demo) check(/startup/i.test(startup), 'event list shows the start-up event', startup || 'absent');

    const rect = await page.evaluate(`(() => { const r = document.getElementById('scene').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
    if (args.demo) {
      const before = decodePng(await page.screenshot(rect));
      await sleep(1500);
      const after = decodePng(await page.screenshot(rect));
      const moved = differingShare(before, after);
      check(moved > 0.002, 'the picture changes while the arm moves', (moved * 100).toFixed(2) + ' % changed');
      fs.writeFileSync(path.join(out, 'moving.png'), await page.screenshot());
    }

    // Pause the arm from the page, then compare the panel with the simulator.
    await page.evaluate(`document.getElementById('btn-pause').click()`);
    const paused = await page.waitFor(`(() => { const t = document.getElementById('control-result').textContent;
      return t.startsWith('pause:') ? t : ''; })()`, 10000, 'the pause to be answered');
    check(paused.startsWith('pause: 0 '), 'pause button pauses', paused);
    await sleep(500);
    const simJoints = await simulatorJoints(simPort);
    const shown = await page.evaluate(`[1, 2, 3, 4, 5, 6].map((i) =>
      parseFloat(document.getElementById('joint-' + i + '-deg').textContent))`);
    const worst = Math.max(...shown.map((deg, i) => Math.abs(deg - simJoints[i] * DEG)));
    check(worst < 0.1, 'joint panel matches the simulator within 0.1 deg', 'worst ' + worst.toFixed(4) + ' deg');
    const radians = await page.evaluate(`[1, 2, 3, 4, 5, 6].map((i) =>
      parseFloat(document.getElementById('joint-' + i + '-rad').textContent))`);
    check(radians.every((r, i) => Math.abs(r - simJoints[i]) < 0.1 / DEG), 'radians shown beside the degrees');

    // Pixels, with the arm at rest: the canvas is not blank and the arm is
    // where its joints project.
    const still = decodePng(await page.screenshot(rect));
    let drawn = 0;
    for (let o = 0; o < still.pixels.length; o += 4)
      if (colourDistance([still.pixels[o], still.pixels[o + 1], still.pixels[o + 2]], BACKGROUND) > 40) ++drawn;
    const drawnShare = drawn / (still.width * still.height);
    check(drawnShare > 0.01, 'canvas is not blank', (drawnShare * 100).toFixed(2) + ' % drawn');
    const joints2d = await page.evaluate('window.zarnView.scene.projectedJoints()');
    const onArm = joints2d.filter((p) => p.x >= 0 && p.y >= 0 && p.x < still.width && p.y < still.height &&
      colourDistance(pixelAt(still, p.x, p.y), BACKGROUND) > 60).length;
    check(onArm >= 5, 'the arm is drawn where its joints are', onArm + ' of ' + joints2d.length + ' joints on the arm');

    fs.writeFileSync(path.join(out, 'zarn-view.png'), await page.screenshot());
    await page.evaluate(`document.getElementById('btn-continue').click()`);
    const continued = await page.waitFor(`(() => { const t = document.getElementById('control-result').textContent;
      return t.startsWith('continue:') ? t : ''; })()`, 10000, 'the continue to be answered');
    check(continued.startsWith('continue: 0 '), 'continue button continues', continued);

    // The controller goes away: the page says so; it comes back: the view
    // logs in again and the page follows.
    sim.child.kill('SIGTERM');
    const banner = await page.waitFor(`(() => { const b = document.getElementById('banner');
      return !b.hidden && b.textContent.includes('Controller not connected') ? b.textContent : ''; })()`,
      15000, 'the lost controller to show').catch((e) => e.message);
    check(banner.startsWith('Controller not connected'), 'a lost controller shows on the page', banner);
    const down = await page.evaluate(`(() => ({
      buttons: [...document.querySelectorAll('#controls button')].map((b) => b.disabled),
      state: document.getElementById('robot-state').textContent,
      rates: document.getElementById('rates').textContent }))()`);
    check(down.buttons.length === 3 && down.buttons.every((d) => d), 'control buttons disabled without a link',
      JSON.stringify(down.buttons));
    check(down.state === 'unknown', 'robot state shows unknown without a link', down.state);
    check(/^0 pushes\/s \u2192 0 frames\/s$/.test(down.rates), 'counters stop without a link', down.rates);
    await startProgram(args.sim, ['--port', String(simPort), '--log-level', 'error'],
      /listening on [\d.]+:(\d+)/, 'simulator (again)');
    const back = await page.waitFor(`(() => document.getElementById('banner').hidden &&
      document.getElementById('link').textContent === 'connected')()`, 20000, 'the view to reconnect')
      .catch(() => false);
    check(back === true, 'the page follows the view back when the controller returns');
    const enabled = await page.waitFor(`[...document.querySelectorAll('#controls button')].every((b) => !b.disabled)`,
      10000, 'the buttons to come back').catch(() => false);
    check(enabled === true, 'control buttons enabled again with the link');

    const foreign = requests.filter((url) => !url.startsWith(base) && !url.startsWith('data:'));
    check(requests.length > 0 && foreign.length === 0, 'no request leaves the machine',
      foreign.length ? foreign.join(', ') : requests.length + ' requests');
    check(errors.length === 0, 'no console errors', errors.join(' | '));
  } finally {
    await close();
  }

  const screenshot = path.join(out, 'zarn-view.png');
  if (process.env.ZARN_VIEW_SCREENSHOT && fs.existsSync(screenshot))
    fs.copyFileSync(screenshot, process.env.ZARN_VIEW_SCREENSHOT);
  console.log('screenshot: ' + screenshot);
}

runTest(run, 180000);
