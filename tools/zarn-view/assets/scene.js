// The 3D scene: the arm drawn from the controller's DH lengths and posed from
// the pushed joint angles, the base frame, a floor grid, the flange frame, the
// tool point and the path it traced. Base frame z points up; metres.
'use strict';

const ZarnScene = (function () {
  const COLORS = {
    background: 0x1b2027,
    link: 0x9aa6b2,
    joint: 0xf08a24,
    base: 0x56606b,
    tool: 0xffd23f,
    trail: 0x35c4e0,
    ghost: 0x7fd1ff,
    path: 0xc08cff,
  };

  // Joint positions and axes of the arm for joint angles q (radians), in the
  // base frame. The library's kinematics turns the model angles -q; joints 2
  // to 4 turn about parallel axes and lie in the plane offset sideways by D2.
  function armPoints(dh, q) {
    const a2 = dh.A3, a3 = dh.A4, d1 = dh.D1, d2 = dh.D2, d5 = dh.D5, d6 = dh.D6;
    const t = q.map((v) => -v);
    const s2 = Math.sin(t[1]), c2 = Math.cos(t[1]);
    const s23 = Math.sin(t[1] - t[2]), c23 = Math.cos(t[1] - t[2]);
    const s234 = Math.sin(t[1] - t[2] + t[3]), c234 = Math.cos(t[1] - t[2] + t[3]);
    const s5 = Math.sin(t[4]), c5 = Math.cos(t[4]);
    const approach = [-c234 * s5, -c5, s234 * s5];
    const shoulder = [0, 0, d1];
    const j2 = [0, -d2, d1];
    const j3 = [j2[0] + a2 * s2, -d2, j2[2] + a2 * c2];
    const j4 = [j3[0] + a3 * s23, -d2, j3[2] + a3 * c23];
    const j5 = [j4[0] + d5 * s234, -d2, j4[2] + d5 * c234];
    const flange = [j5[0] + d6 * approach[0], j5[1] + d6 * approach[1], j5[2] + d6 * approach[2]];
    // Arm frame to base frame: a turn of q1 about z.
    const c1 = Math.cos(q[0]), s1 = Math.sin(q[0]);
    const toBase = (p) => new THREE.Vector3(c1 * p[0] - s1 * p[1], s1 * p[0] + c1 * p[1], p[2]);
    return {
      points: [[0, 0, 0], shoulder, j2, j3, j4, j5, flange].map(toBase),
      axes: [[0, 0, 1], [0, 1, 0], [0, 1, 0], [0, 1, 0], [s234, 0, c234], approach].map(toBase),
    };
  }

  function create(canvas) {
    let renderer;
    try {
      renderer = new THREE.WebGLRenderer({ canvas: canvas, antialias: true });
    } catch (e) {
      return null;
    }
    renderer.setPixelRatio(window.devicePixelRatio || 1);

    const scene = new THREE.Scene();
    scene.background = new THREE.Color(COLORS.background);
    const camera = new THREE.PerspectiveCamera(40, 1, 0.01, 100);
    camera.up.set(0, 0, 1);
    camera.position.set(1.7, -1.5, 1.2);
    const controls = new THREE.OrbitControls(camera, canvas);
    controls.target.set(0, 0, 0.35);
    controls.update();

    scene.add(new THREE.HemisphereLight(0xdde6f0, 0x202428, 0.75));
    const sun = new THREE.DirectionalLight(0xffffff, 0.7);
    sun.position.set(2, -3, 4);
    scene.add(sun);

    const grid = new THREE.GridHelper(2, 20, 0x4b5561, 0x2c333b);
    grid.rotation.x = Math.PI / 2;
    scene.add(grid);
    const baseAxes = new THREE.AxesHelper(0.25);
    scene.add(baseAxes);

    // An arm of cylinders: the live one, and a see-through ghost at the
    // selected program step's target.
    const unitCylinder = new THREE.CylinderGeometry(1, 1, 1, 24);
    function buildArm(ghost) {
      const material = (color) => new THREE.MeshLambertMaterial(ghost
        ? { color: COLORS.ghost, transparent: true, opacity: 0.3, depthWrite: false }
        : { color: color });
      const group = new THREE.Group();
      const arm = { group: group, base: new THREE.Mesh(unitCylinder, material(COLORS.base)), links: [], joints: [] };
      const linkMaterial = material(COLORS.link), jointMaterial = material(COLORS.joint);
      for (let i = 0; i < 6; ++i) {
        arm.links.push(new THREE.Mesh(unitCylinder, linkMaterial));
        arm.joints.push(new THREE.Mesh(unitCylinder, jointMaterial));
      }
      [arm.base].concat(arm.links, arm.joints).forEach((mesh) => group.add(mesh));
      group.visible = false;
      scene.add(group);
      return arm;
    }
    const live = buildArm(false);
    const ghost = buildArm(true);

    const flangeAxes = new THREE.AxesHelper(0.12);
    flangeAxes.visible = false;
    scene.add(flangeAxes);
    const toolPoint = new THREE.Mesh(new THREE.SphereGeometry(0.012, 16, 12),
      new THREE.MeshBasicMaterial({ color: COLORS.tool }));
    toolPoint.visible = false;
    scene.add(toolPoint);

    const trailCapacity = 3600;
    const trailPositions = new Float32Array(trailCapacity * 3);
    const trailGeometry = new THREE.BufferGeometry();
    trailGeometry.setAttribute('position', new THREE.BufferAttribute(trailPositions, 3));
    trailGeometry.setDrawRange(0, 0);
    const trailLine = new THREE.Line(trailGeometry, new THREE.LineBasicMaterial({ color: COLORS.trail }));
    trailLine.frustumCulled = false;
    scene.add(trailLine);
    let trail = [];  // {t, p: Vector3}, oldest first

    let dh = null;
    let radius = 0.045;
    let armPointsNow = null;  // base frame, base to flange
    let needsRender = true;

    const yAxis = new THREE.Vector3(0, 1, 0);
    function placeCylinder(mesh, from, to, r) {
      const dir = new THREE.Vector3().subVectors(to, from);
      const length = dir.length();
      mesh.visible = length > 1e-6;
      if (!mesh.visible) return;
      mesh.position.copy(from).addScaledVector(dir, 0.5);
      mesh.quaternion.setFromUnitVectors(yAxis, dir.divideScalar(length));
      mesh.scale.set(r, length, r);
    }

    function setModel(model) {
      dh = model && model.dh ? model.dh : null;
      if (!dh) return;
      const reach = dh.D1 + dh.A3 + dh.A4 + dh.D5 + dh.D6;
      radius = Math.max(0.02, reach * 0.045);
      // Frame the whole arm on the first model.
      const distance = reach * 1.8;
      camera.position.set(distance * 0.74, -distance * 0.6, reach * 0.9);
      controls.target.set(0, 0, reach * 0.3);
      controls.update();
      needsRender = true;
    }

    // Places an arm's cylinders for joint angles q; its points, base to flange.
    function poseArm(arm, q) {
      const model = armPoints(dh, q);
      const p = model.points;
      placeCylinder(arm.base, new THREE.Vector3(0, 0, 0), new THREE.Vector3(0, 0, dh.D1 * 0.55), radius * 1.5);
      const widths = [0.9, 0.9, 0.8, 0.7, 0.6, 0.5];
      for (let i = 0; i < 6; ++i) placeCylinder(arm.links[i], p[i], p[i + 1], radius * widths[i]);
      // Joint i turns about axes[i]; draw it as a short drum centred on its point.
      const centres = [new THREE.Vector3(0, 0, dh.D1 * 0.6), p[2], p[3], p[4], p[5], p[6]];
      for (let i = 0; i < 6; ++i) {
        const axis = model.axes[i];
        const half = radius * (i < 3 ? 1.2 : 0.9);
        const from = centres[i].clone().addScaledVector(axis, -half);
        const to = centres[i].clone().addScaledVector(axis, half);
        placeCylinder(arm.joints[i], from, to, radius * (i < 3 ? 1.15 : 0.85));
      }
      return p;
    }

    // The ghost arm at joint angles q, or none.
    function setGhost(q) {
      ghost.group.visible = !!(dh && q);
      if (ghost.group.visible) poseArm(ghost, q);
      needsRender = true;
    }

    // The program's path through its move targets: joint moves as the flange
    // follows interpolated joints, line moves straight.
    const pathCapacity = 4096;
    const pathPositions = new Float32Array(pathCapacity * 3);
    const pathGeometry = new THREE.BufferGeometry();
    pathGeometry.setAttribute('position', new THREE.BufferAttribute(pathPositions, 3));
    pathGeometry.setDrawRange(0, 0);
    const pathLine = new THREE.Line(pathGeometry, new THREE.LineDashedMaterial({ color: COLORS.path, dashSize: 0.02, gapSize: 0.01 }));
    pathLine.frustumCulled = false;
    scene.add(pathLine);
    function setPath(moves) {
      const points = [];
      let previous = null;
      if (dh) {
        moves.forEach((m) => {
          const samples = previous && m.kind === 'joint' ? 16 : 1;
          for (let k = 1; k <= samples; ++k) {
            const q = previous ? previous.map((v, i) => v + (m.target[i] - v) * k / samples) : m.target;
            points.push(armPoints(dh, q).points[6]);
          }
          previous = m.target;
        });
      }
      const n = Math.min(points.length, pathCapacity);
      for (let i = 0; i < n; ++i) points[i].toArray(pathPositions, 3 * i);
      pathGeometry.setDrawRange(0, n);
      pathGeometry.attributes.position.needsUpdate = true;
      pathLine.computeLineDistances();
      needsRender = true;
    }

    // Poses the arm; returns the tool point in the base frame (or null).
    function setPose(joints, flange, tool, trailSeconds, timeMs) {
      let toolAt = null;
      if (dh && joints) armPointsNow = poseArm(live, joints);
      live.group.visible = !!(dh && joints);
      if (flange) {
        flangeAxes.visible = true;
        flangeAxes.position.set(flange.pos[0], flange.pos[1], flange.pos[2]);
        flangeAxes.quaternion.set(flange.ori[1], flange.ori[2], flange.ori[3], flange.ori[0]).normalize();
        const tp = new THREE.Vector3(tool[0], tool[1], tool[2]).applyQuaternion(flangeAxes.quaternion)
          .add(flangeAxes.position);
        toolPoint.position.copy(tp);
        toolPoint.visible = true;
        toolAt = tp;
        addTrailPoint(tp, trailSeconds, timeMs);
      }
      needsRender = true;
      return toolAt;
    }

    function addTrailPoint(p, seconds, timeMs) {
      const last = trail.length ? trail[trail.length - 1] : null;
      if (!last || last.p.distanceToSquared(p) > 1e-10) trail.push({ t: timeMs, p: p.clone() });
      else last.t = timeMs;
      const oldest = timeMs - seconds * 1000;
      let drop = 0;
      while (drop < trail.length && trail[drop].t < oldest) ++drop;
      if (drop) trail = trail.slice(drop);
      if (trail.length > trailCapacity) trail = trail.slice(trail.length - trailCapacity);
      for (let i = 0; i < trail.length; ++i) {
        trailPositions[3 * i] = trail[i].p.x;
        trailPositions[3 * i + 1] = trail[i].p.y;
        trailPositions[3 * i + 2] = trail[i].p.z;
      }
      trailGeometry.setDrawRange(0, trail.length);
      trailGeometry.attributes.position.needsUpdate = true;
    }

    function resize() {
      const w = canvas.clientWidth, h = canvas.clientHeight;
      if (!w || !h) return;
      const size = renderer.getSize(new THREE.Vector2());
      if (size.x !== w || size.y !== h) {
        renderer.setSize(w, h, false);
        camera.aspect = w / h;
        camera.updateProjectionMatrix();
        needsRender = true;
      }
    }

    controls.addEventListener('change', () => { needsRender = true; });
    function frame() {
      resize();
      if (needsRender) {
        renderer.render(scene, camera);
        needsRender = false;
      }
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);

    // Where the joints appear on the canvas, in CSS pixels from its top left.
    function projectedJoints() {
      if (!armPointsNow) return [];
      return armPointsNow.map((p) => {
        const v = p.clone().project(camera);
        return { x: (v.x + 1) / 2 * canvas.clientWidth, y: (1 - v.y) / 2 * canvas.clientHeight };
      });
    }

    return {
      setModel: setModel,
      setPose: setPose,
      setGhost: setGhost,
      setPath: setPath,
      ghostVisible: () => ghost.group.visible,
      projectedJoints: projectedJoints,
      // The flange as drawn from the DH lengths, to set against the reported one.
      modelFlange: () => (armPointsNow ? armPointsNow[6].toArray() : null),
      trailLength: () => trail.length,
    };
  }

  return { create: create, armPoints: armPoints };
})();
