// The panels beside the scene: plain text from the stream's messages.
'use strict';

const ZarnPanels = (function () {
  const DEG = 180 / Math.PI;
  const byId = (id) => document.getElementById(id);
  const fixed = (v, digits) => (typeof v === 'number' && isFinite(v) ? v.toFixed(digits) : '\u2013');
  const triple = (a, digits) => a.map((v) => fixed(v, digits)).join('  ');

  function setText(id, text, className) {
    const el = byId(id);
    if (el.textContent !== text) el.textContent = text;
    el.className = className || '';
  }

  function joints(q) {
    for (let i = 0; i < 6; ++i) {
      setText('joint-' + (i + 1) + '-deg', q ? fixed(q[i] * DEG, 3) : '\u2013');
      setText('joint-' + (i + 1) + '-rad', q ? fixed(q[i], 5) : '\u2013');
    }
  }

  // Roll, pitch, yaw of R = Rz(yaw) Ry(pitch) Rx(roll), in degrees.
  function rpyOf(ori) {
    const q = new THREE.Quaternion(ori[1], ori[2], ori[3], ori[0]).normalize();
    const e = new THREE.Euler().setFromQuaternion(q, 'ZYX');
    return [e.x * DEG, e.y * DEG, e.z * DEG];
  }

  function pose(flange, toolPoint) {
    setText('flange-pos', flange ? triple(flange.pos, 4) : '\u2013');
    setText('flange-ori', flange ? triple(flange.ori, 4) : '\u2013');
    setText('flange-rpy', flange ? triple(rpyOf(flange.ori), 2) : '\u2013');
    setText('tool-pos', toolPoint ? triple(toolPoint.toArray(), 4) : '\u2013');
  }

  function robot(r) {
    if (!r) {
      ['work-mode', 'power', 'brakes', 'end-speed'].forEach((id) => setText(id, '\u2013'));
      setText('robot-state', 'unknown', 'warn-text');
      return;
    }
    setText('end-speed', fixed(r.endSpeed, 4) + ' m/s');
    setText('robot-state', r.stateName + ' (' + r.state + ')');
    setText('work-mode', r.workModeName + ' (' + r.workMode + ')');
    setText('power', r.powered ? 'on, ' + fixed(r.voltage, 1) + ' V ' + fixed(r.current, 2) + ' A' : 'off',
      r.powered ? 'on-text' : 'off-text');
    setText('brakes', r.brakesHeld ? 'holding' : 'released', r.brakesHeld ? 'warn-text' : 'on-text');
  }

  function model(m) {
    if (!m || !m.dh) {
      setText('model', 'not reported yet');
      return;
    }
    const d = m.dh;
    setText('model', 'type ' + m.robotType + ', DH ' + [d.A3, d.A4, d.D1, d.D2, d.D5, d.D6]
      .map((v) => fixed(v, 4)).join(' '));
  }

  function pad(n, width) {
    return String(n).padStart(width, '0');
  }

  function clock(ms) {
    const t = new Date(ms);
    return pad(t.getHours(), 2) + ':' + pad(t.getMinutes(), 2) + ':' + pad(t.getSeconds(), 2) + '.' +
      pad(t.getMilliseconds(), 3);
  }

  function events(list) {
    const ol = byId('events');
    ol.textContent = '';
    for (let i = list.length - 1; i >= 0; --i) {
      const e = list[i];
      const li = document.createElement('li');
      li.dataset.type = String(e.type);
      li.dataset.code = String(e.code);
      const time = document.createElement('span');
      time.className = 'ev-time';
      time.textContent = clock(e.time);
      const type = document.createElement('span');
      type.className = 'ev-type';
      type.textContent = e.type + ' ' + e.name + (e.code ? ' [' + e.code + ']' : '');
      const text = document.createElement('span');
      text.className = 'ev-text';
      text.textContent = e.text;
      li.append(time, type, text);
      ol.append(li);
    }
  }

  // One cell per point; built once, then only switched.
  function ioGrid(id, points) {
    const grid = byId(id);
    if (grid.childElementCount !== points.length) {
      grid.textContent = '';
      points.forEach((p) => {
        const cell = document.createElement('span');
        cell.className = 'io';
        cell.dataset.name = p.name;
        const led = document.createElement('span');
        led.className = 'led';
        const name = document.createElement('span');
        name.textContent = p.name;
        cell.append(led, name);
        grid.append(cell);
      });
    }
    points.forEach((p, i) => {
      const cell = grid.children[i];
      cell.classList.toggle('on', p.value > 0.5);
      cell.title = p.name + ' @' + p.addr + ' = ' + p.value;
    });
  }

  function io(lists) {
    ioGrid('io-outputs', lists ? lists.outputs : []);
    ioGrid('io-inputs', lists ? lists.inputs : []);
  }

  function link(l) {
    const el = byId('link');
    el.textContent = l.connected ? 'connected' : 'not connected';
    el.className = 'badge ' + (l.connected ? 'badge-ok' : 'badge-bad');
    el.title = l.text;
    setText('controller', 'controller ' + l.controller, 'muted');
  }

  function rates(r) {
    setText('rates', r ? fixed(r.jointPushes, 0) + ' pushes/s \u2192 ' + fixed(r.frames, 0) + ' frames/s' : '',
      'muted');
  }

  return {
    joints: joints, pose: pose, robot: robot, model: model, events: events, io: io, link: link, rates: rates,
  };
})();
