// The teach pendant (with --allow-control): who holds control, hold-to-run
// jogging with a keep-alive, the program of steps with its editor, its runs,
// and its file. Every change goes to the view, which holds the one program
// all pages see.
'use strict';

const ZarnPendant = (function () {
  const byId = (id) => document.getElementById(id);
  const KEEP_ALIVE_MS = 80;
  const POLL_MS = 250;
  const JOINT_KEYS = [['KeyQ', 'KeyA'], ['KeyW', 'KeyS'], ['KeyE', 'KeyD'], ['KeyR', 'KeyF'], ['KeyT', 'KeyG'], ['KeyY', 'KeyH']];
  const CART_AXES = ['X', 'Y', 'Z', 'RX', 'RY', 'RZ'];
  const CART_KEYS = [['KeyU', 'KeyJ'], ['KeyI', 'KeyK'], ['KeyO', 'KeyL']];  // with Shift: RX RY RZ
  const DEFAULT_SPEED = { joint: 0.5, line: 0.1 };  // rad/s, m/s

  // A random id for this page: the view tells pages apart by it.
  const bytes = new Uint8Array(12);
  crypto.getRandomValues(bytes);
  const client = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');

  const state = {
    enabled: false,
    holder: null,     // {address, since, you}
    program: { format: 'zarn-program', version: 1, name: 'program', steps: [] },
    version: -1,
    selected: -1,
    run: null,
    jog: null,        // {axis, direction, timer, started: Promise}
    message: '',
  };
  let view = null;

  function post(path, body, options) {
    return fetch('/api/control/' + path, Object.assign({
      method: 'POST',
      headers: { 'X-Zarn-View': 'control', 'Content-Type': 'application/json' },
      body: JSON.stringify(Object.assign({ client: client }, body || {})),
    }, options || {})).then((r) => r.json().then((j) => Object.assign(j, { status: r.status })));
  }

  function say(text) {
    state.message = text;
    byId('pendant-message').textContent = text;
  }

  function holding() {
    return !!(state.holder && state.holder.you);
  }

  /* ---------- control holder ---------- */

  function showHolder() {
    const you = holding();
    document.body.classList.toggle('pendant-readonly', !you);
    const h = state.holder;
    byId('holder-text').textContent = you ? 'this page holds control'
      : h ? 'read-only: control is held by the page at ' + h.address + ' since ' + new Date(h.since).toLocaleTimeString()
        : 'read-only: no page holds control';
    byId('btn-take').hidden = you;
    document.querySelectorAll('.needs-control').forEach((el) => { el.disabled = !you; });
  }

  function take() {
    post('take').then((r) => {
      if (r.holder) state.holder = r.holder;
      showHolder();
    });
  }

  /* ---------- jogging ---------- */

  function jogStart(axis, direction) {
    if (!holding() || state.jog) return;
    const jog = { axis: axis, direction: direction, timer: null, stopped: false };
    state.jog = jog;
    markJog(axis, direction, true);
    jog.started = post('jog/start', {
      axis: axis, direction: direction, frame: byId('jog-frame').value, speed: Number(byId('jog-speed').value) / 100,
    }).then((r) => {
      if (!r.ok) {
        say('jog ' + axis + direction + ': ' + (r.error || r.code + ' ' + r.text));
        endJog(jog);
        return;
      }
      say('jogging ' + axis + direction);
      if (jog.stopped) return;
      // The first keep-alive at once: the dead-man time runs from the answer.
      const alive = () => post('jog/alive').then((a) => {
        if (!a.jogging && state.jog === jog) {
          say('jog ended: ' + (a.lastEnd || 'stopped'));
          endJog(jog);
        }
      }).catch(() => {});
      alive();
      jog.timer = setInterval(alive, KEEP_ALIVE_MS);
    }).catch(() => { say('jog: the view did not answer'); endJog(jog); });
  }

  function endJog(jog) {
    jog.stopped = true;
    if (jog.timer) clearInterval(jog.timer);
    markJog(jog.axis, jog.direction, false);
    if (state.jog === jog) state.jog = null;
  }

  // Release: the stop follows the start's answer, so it never overtakes it.
  function jogStop(leaving) {
    const jog = state.jog;
    if (!jog) return;
    endJog(jog);
    const send = () => post('jog/stop', {}, leaving ? { keepalive: true } : {}).catch(() => {});
    if (leaving) send();
    else jog.started.then(send, send);
    say('jog ' + jog.axis + jog.direction + ' released');
  }

  function markJog(axis, direction, on) {
    const button = document.querySelector('.jog[data-axis="' + axis + '"][data-dir="' + direction + '"]');
    if (button) button.classList.toggle('held', on);
  }

  function jogButton(axis, direction, key) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'jog needs-control';
    b.dataset.axis = axis;
    b.dataset.dir = direction;
    b.innerHTML = '';
    b.append(direction === '+' ? '+' : '\u2212');
    const k = document.createElement('kbd');
    k.textContent = key;
    b.append(k);
    b.addEventListener('pointerdown', (e) => {
      // Captured, the release is seen wherever the pointer went meanwhile.
      try { b.setPointerCapture(e.pointerId); } catch (err) { /* released already */ }
      jogStart(axis, direction);
    });
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach((name) => b.addEventListener(name, () => jogStop(false)));
    return b;
  }

  function buildJogGrid() {
    const joints = byId('jog-joints');
    for (let i = 0; i < 6; ++i) {
      const label = document.createElement('span');
      label.textContent = 'J' + (i + 1);
      joints.append(jogButton('J' + (i + 1), '-', JOINT_KEYS[i][1].slice(3)), label,
        jogButton('J' + (i + 1), '+', JOINT_KEYS[i][0].slice(3)));
    }
    const cart = byId('jog-cart');
    CART_AXES.forEach((axis, i) => {
      const keys = CART_KEYS[i % 3].map((c) => (i >= 3 ? '\u21e7' : '') + c.slice(3));
      const label = document.createElement('span');
      label.textContent = axis;
      cart.append(jogButton(axis, '-', keys[1]), label, jogButton(axis, '+', keys[0]));
    });
    byId('jog-speed').addEventListener('input', () => {
      byId('jog-speed-text').textContent = byId('jog-speed').value + ' %';
    });
  }

  function keyAxis(e) {
    for (let i = 0; i < 6; ++i) {
      if (!e.shiftKey && e.code === JOINT_KEYS[i][0]) return ['J' + (i + 1), '+'];
      if (!e.shiftKey && e.code === JOINT_KEYS[i][1]) return ['J' + (i + 1), '-'];
    }
    for (let i = 0; i < 3; ++i) {
      const axis = CART_AXES[i + (e.shiftKey ? 3 : 0)];
      if (e.code === CART_KEYS[i][0]) return [axis, '+'];
      if (e.code === CART_KEYS[i][1]) return [axis, '-'];
    }
    return null;
  }

  function onKey(e, down) {
    if (e.target && /^(INPUT|SELECT|TEXTAREA)$/.test(e.target.tagName)) return;
    const hit = keyAxis(e);
    if (!hit) return;
    e.preventDefault();
    if (down && !e.repeat) jogStart(hit[0], hit[1]);
    if (!down && state.jog && state.jog.axis === hit[0] && state.jog.direction === hit[1]) jogStop(false);
  }

  /* ---------- the program ---------- */

  function moves() {
    return state.program.steps.filter((s) => s.target || s.joints).map((s) => ({ kind: s.kind, target: s.target || s.joints }));
  }

  function describe(step) {
    const f = (v, d) => Number(v).toFixed(d);
    switch (step.kind) {
      case 'joint': return 'joint move, ' + f(step.speed, 2) + ' rad/s';
      case 'line': return 'line move, ' + f(step.speed, 3) + ' m/s';
      case 'output': return 'set ' + step.io + ' = ' + step.value;
      case 'wait': return step.input !== undefined
        ? 'wait until ' + step.input + ' = ' + step.value + (step.seconds ? ' (at most ' + step.seconds + ' s)' : '')
        : 'wait ' + step.seconds + ' s';
    }
    return step.kind;
  }

  function renderSteps() {
    const list = byId('steps');
    list.textContent = '';
    state.program.steps.forEach((step, i) => {
      const li = document.createElement('li');
      li.dataset.index = String(i);
      li.classList.toggle('selected', i === state.selected);
      const name = document.createElement('span');
      name.className = 'step-name';
      name.textContent = step.name || '(unnamed)';
      const what = document.createElement('span');
      what.className = 'step-what muted';
      what.textContent = describe(step);
      const bar = document.createElement('span');
      bar.className = 'step-progress';
      li.append(name, what, bar);
      li.addEventListener('click', () => select(i));
      list.append(li);
    });
    showRun();
    renderEditor();
    if (view && view.scene) {
      view.scene.setPath(moves());
      const s = state.program.steps[state.selected];
      view.scene.setGhost(s && (s.target || s.joints) ? (s.target || s.joints) : null);
    }
  }

  function select(i) {
    state.selected = i;
    renderSteps();
  }

  function field(label, value, onChange, type) {
    const wrap = document.createElement('label');
    wrap.textContent = label + ' ';
    const input = document.createElement('input');
    input.type = type || 'text';
    if (type === 'number') input.step = 'any';
    input.value = value === undefined ? '' : value;
    input.className = 'needs-control';
    input.addEventListener('change', () => onChange(type === 'number' ? Number(input.value) : input.value));
    wrap.append(input);
    return wrap;
  }

  function renderEditor() {
    const box = byId('step-editor');
    box.textContent = '';
    const step = state.program.steps[state.selected];
    byId('step-tools').hidden = !step;
    if (!step) return;
    const edit = (key) => (value) => {
      const copy = JSON.parse(JSON.stringify(state.program));
      if (value === '' || (typeof value === 'number' && isNaN(value))) delete copy.steps[state.selected][key];
      else copy.steps[state.selected][key] = value;
      send(copy);
    };
    box.append(field('name', step.name, edit('name')));
    if (step.kind === 'joint' || step.kind === 'line')
      box.append(field(step.kind === 'joint' ? 'speed (rad/s)' : 'speed (m/s)', step.speed, edit('speed'), 'number'));
    if (step.kind === 'output') {
      box.append(field('output', step.io, edit('io')), field('value', step.value, edit('value'), 'number'));
    }
    if (step.kind === 'wait') {
      box.append(field('seconds', step.seconds, edit('seconds'), 'number'),
        field('until input', step.input, edit('input')), field('is', step.value, edit('value'), 'number'));
    }
    showHolder();
  }

  // The program goes to the view, which checks it; its answer is the program.
  function send(program) {
    return post('program', { program: stripTargets(program) }).then((r) => {
      if (r.status !== 200) {
        say('program refused: ' + (r.error || r.status));
        return false;
      }
      adopt(r);
      say('');
      return true;
    });
  }

  function stripTargets(program) {
    const copy = JSON.parse(JSON.stringify(program));
    copy.steps.forEach((s) => { delete s.target; });
    return copy;
  }

  function adopt(answer) {
    state.program = answer.program;
    state.version = answer.version;
    if (state.selected >= state.program.steps.length) state.selected = state.program.steps.length - 1;
    renderSteps();
  }

  function change(mutate) {
    const copy = stripTargets(state.program);
    const selected = mutate(copy);
    return send(copy).then((ok) => {
      if (ok && selected !== undefined) select(selected);
    });
  }

  function record(kind) {
    const joints = view && view.state && view.state.joints;
    if (!joints) return say('no joint angles from the arm yet');
    change((p) => {
      const at = state.selected >= 0 ? state.selected + 1 : p.steps.length;
      p.steps.splice(at, 0, { name: 'P' + (p.steps.length + 1), kind: kind, joints: joints.slice(), speed: DEFAULT_SPEED[kind] });
      return at;
    });
  }

  function insert(step) {
    change((p) => {
      const at = state.selected >= 0 ? state.selected + 1 : p.steps.length;
      p.steps.splice(at, 0, step);
      return at;
    });
  }

  function buildProgramTools() {
    byId('rec-joint').addEventListener('click', () => record('joint'));
    byId('rec-line').addEventListener('click', () => record('line'));
    byId('add-output').addEventListener('click', () => {
      const outputs = view && view.status && view.status.io ? view.status.io.outputs : [];
      insert({ name: 'output', kind: 'output', io: outputs.length ? outputs[0].name : 'U_DO_00', value: 1 });
    });
    byId('add-wait').addEventListener('click', () => insert({ name: 'wait', kind: 'wait', seconds: 1 }));
    byId('step-up').addEventListener('click', () => moveSelected(-1));
    byId('step-down').addEventListener('click', () => moveSelected(1));
    byId('step-delete').addEventListener('click', () => change((p) => {
      p.steps.splice(state.selected, 1);
      return Math.min(state.selected, p.steps.length - 1);
    }));
    byId('step-rerecord').addEventListener('click', () => {
      const joints = view && view.state && view.state.joints;
      const s = state.program.steps[state.selected];
      if (!joints || !s || !s.joints) return;
      change((p) => { p.steps[state.selected].joints = joints.slice(); return state.selected; });
    });
    byId('run-step').addEventListener('click', () => runMode('step'));
    byId('run-run').addEventListener('click', () => runMode('run'));
    byId('run-loop').addEventListener('click', () => runMode('loop'));
    byId('run-pause').addEventListener('click', () => control('run/pause'));
    byId('run-continue').addEventListener('click', () => control('run/continue'));
    byId('run-stop').addEventListener('click', () => control('run/stop'));
    byId('prog-save').addEventListener('click', save);
    byId('prog-load').addEventListener('change', (e) => {
      const file = e.target.files[0];
      if (!file) return;
      file.text().then(loadText);
      e.target.value = '';
    });
  }

  function moveSelected(delta) {
    const i = state.selected, j = i + delta;
    if (i < 0 || j < 0 || j >= state.program.steps.length) return;
    change((p) => {
      const [s] = p.steps.splice(i, 1);
      p.steps.splice(j, 0, s);
      return j;
    });
  }

  function runMode(mode) {
    const from = mode === 'step' ? (state.run ? state.run.nextStep : 0) : Math.max(0, state.selected);
    post('run', { mode: mode, from: mode === 'loop' ? 0 : from }).then((r) => {
      say(r.ok ? mode + ' started' : mode + ': ' + r.error);
    });
  }

  function control(path) {
    post(path).then((r) => { say(path.replace('/', ' ') + ': ' + (r.ok ? 'done' : r.error || r.code + ' ' + r.text)); });
  }

  function programText() {
    return JSON.stringify(stripTargets(state.program), null, 2) + '\n';
  }

  function save() {
    const blob = new Blob([programText()], { type: 'application/json' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = (state.program.name || 'program').replace(/[^\w.-]+/g, '_') + '.json';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  function loadText(text) {
    let program;
    try {
      program = JSON.parse(text);
    } catch (e) {
      say('not a program file: ' + e.message);
      return Promise.resolve(false);
    }
    return send(program).then((ok) => { if (ok) select(-1); return ok; });
  }

  /* ---------- the run ---------- */

  function showRun() {
    const r = state.run;
    const items = byId('steps').children;
    for (let i = 0; i < items.length; ++i) {
      const on = !!(r && r.running && r.step === i);
      items[i].classList.toggle('running', on);
      items[i].style.setProperty('--progress', on ? Math.round(r.progress * 100) + '%' : '0%');
    }
    const text = !r ? '' : r.running
      ? r.state + ' (' + r.mode + '): step ' + (r.step + 1) + ' ' + Math.round(r.progress * 100) + ' %' + (r.pass > 1 ? ', pass ' + r.pass : '')
      : r.state === 'idle' ? 'idle' : r.state + (r.message ? ': ' + r.message : '');
    const el = byId('run-state');
    el.textContent = text;
    el.className = r && r.state === 'failed' ? 'bad-text' : 'muted';
  }

  function poll() {
    fetch('/api/pendant?client=' + client).then((r) => r.json()).then((p) => {
      if (!p.control) return;
      state.holder = p.holder;
      state.run = p.run;
      showHolder();
      showRun();
      byId('jog-state').textContent = p.jog.active ? 'jogging' : p.jog.lastEnd ? 'last jog: ' + p.jog.lastEnd : '';
      if (p.programVersion !== state.version)
        fetch('/api/program').then((r) => r.json()).then(adopt).catch(() => {});
    }).catch(() => {});
  }

  /* ---------- start ---------- */

  function enable(zarnView) {
    if (state.enabled) return;
    state.enabled = true;
    view = zarnView;
    byId('pendant').hidden = false;
    byId('program-panel').hidden = false;
    buildJogGrid();
    buildProgramTools();
    byId('btn-take').addEventListener('click', take);
    window.addEventListener('keydown', (e) => onKey(e, true));
    window.addEventListener('keyup', (e) => onKey(e, false));
    // A page that is hidden, loses the focus or goes away stops its jog.
    window.addEventListener('blur', () => jogStop(false));
    window.addEventListener('pagehide', () => jogStop(true));
    document.addEventListener('visibilitychange', () => { if (document.hidden) jogStop(true); });
    post('claim').then((r) => { state.holder = r.holder || null; showHolder(); poll(); });
    setInterval(poll, POLL_MS);
  }

  // The model came (again): the arm can be drawn, so can the program.
  function modelChanged() {
    if (state.enabled) renderSteps();
  }

  return {
    enable: enable,
    modelChanged: modelChanged,
    // For scripts and tests.
    client: client,
    state: state,
    programText: programText,
    loadText: loadText,
  };
})();
