// The page's stream: model, events and state messages from the view, each
// applied to the scene and the panels as it comes.
'use strict';

(function () {
  const banner = document.getElementById('banner');
  const view = {
    model: null,
    state: null,
    status: null,
    events: [],
    framesSeen: 0,
    streamOpen: false,
    scene: null,
  };
  // For scripts and tests: what the page shows, and where the arm appears.
  window.zarnView = view;

  try {
    view.scene = ZarnScene.create(document.getElementById('scene'));
  } catch (e) {
    view.scene = null;
  }
  if (!view.scene) showBanner('WebGL is not available in this browser: the panels still follow the arm.');

  function showBanner(text) {
    banner.textContent = text;
    banner.hidden = !text;
  }

  function refreshBanner() {
    if (!view.streamOpen) showBanner('Lost the view\u2019s stream \u2013 retrying');
    else if (!linkUp()) showBanner('Controller not connected: ' + (view.status ? view.status.link.text : 'waiting'));
    else if (!view.scene) showBanner('WebGL is not available in this browser: the panels still follow the arm.');
    else showBanner('');
    const stale = !view.streamOpen || !linkUp();
    document.body.classList.toggle('stale', stale);
    // Nothing to pause or stop without the controller.
    document.querySelectorAll('#controls button').forEach((b) => { b.disabled = stale; });
  }

  function linkUp() {
    return !!(view.status && view.status.link.connected);
  }

  function onModel(m) {
    view.model = m;
    ZarnPanels.model(m);
    if (view.scene) view.scene.setModel(m);
    document.getElementById('controls').hidden = !m.allowControl;
    document.getElementById('readonly').hidden = !!m.allowControl;
    if (m.allowControl) ZarnPendant.enable(view);
    ZarnPendant.modelChanged();
  }

  function onState(s) {
    view.state = s;
    view.framesSeen += 1;
    const tool = view.model ? view.model.tool : [0, 0, 0];
    const seconds = view.model ? view.model.trailSeconds : 5;
    let toolPoint = null;
    if (view.scene) toolPoint = view.scene.setPose(s.joints, s.flange, tool, seconds, s.time);
    ZarnPanels.joints(s.joints);
    ZarnPanels.pose(s.flange, toolPoint);
    ZarnPanels.rates(s.rates);
  }

  function onStatus(s) {
    view.status = s;
    ZarnPanels.robot(s.robot);
    ZarnPanels.io(s.io);
    ZarnPanels.link(s.link);
    refreshBanner();
  }

  function onEvents(e) {
    view.events = e.events;
    ZarnPanels.events(e.events);
  }

  function listen(source, name, handler) {
    source.addEventListener(name, (message) => {
      let data;
      try {
        data = JSON.parse(message.data);
      } catch (e) {
        console.warn('zarn-view: unreadable ' + name + ' message');
        return;
      }
      handler(data);
    });
  }

  const source = new EventSource('/api/stream');
  listen(source, 'model', onModel);
  listen(source, 'events', onEvents);
  listen(source, 'status', onStatus);
  listen(source, 'state', onState);
  source.addEventListener('open', () => { view.streamOpen = true; refreshBanner(); });
  // The browser retries on its own; the banner says so meanwhile.
  source.addEventListener('error', () => { view.streamOpen = false; refreshBanner(); });

  function control(command) {
    const result = document.getElementById('control-result');
    result.textContent = command + '\u2026';
    fetch('/api/control/' + command, { method: 'POST', headers: { 'X-Zarn-View': 'control' } })
      .then((response) => response.json())
      .then((body) => {
        result.textContent = body.error ? body.error : command + ': ' + body.code + ' ' + body.text;
      })
      .catch(() => { result.textContent = command + ': the view did not answer'; });
  }
  ['pause', 'continue', 'stop'].forEach((command) => {
    document.getElementById('btn-' + command).addEventListener('click', () => control(command));
  });

  ZarnPanels.model(null);
})();
