// The report page's PCF-to-scene code (src/report/page/pcf_scene.js) under
// node's test runner: records read from their lines, bends as arcs, the
// meshes of each kind and which component a triangle belongs to.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const S = require(path.join(process.env.PCFGEN_REPORT_PAGE || path.join(__dirname, '../../../src/report/page'), 'pcf_scene.js'));

const FAMILIES = ['pipe', 'bend', 'tee', 'flange', 'valve', 'reducer', 'support', 'gasket', 'weld', 'other'];
const F = Object.fromEntries(FAMILIES.map((f, i) => [f, i]));

const PCF = [
  'UNITS-BORE MM',                  // 1
  'PIPELINE-REFERENCE L-1',         // 2
  'PIPE',                           // 3
  '    END-POINT 0.00 0.00 0.00 100 BW ', // 4
  '    END-POINT 1000,0 0.00 0.00 100',   // 5 (a decimal comma)
  '    NAME P-1',                   // 6
  'ELBOW',                          // 7
  '    END-POINT 1000 0 0 100',     // 8
  '    END-POINT 1152.4 152.4 0 100', // 9
  '    CENTRE-POINT 1152.4 0 0',    // 10
  '    SKEY ELBW',                  // 11
  'VALVE',                          // 12
  '    END-POINT 1152.4 152.4 0 100', // 13
  '    END-POINT 1152.4 352.4 0 100', // 14
  '    CENTRE-POINT 1152.4 252.4 0',  // 15
  '    SPINDLE-DIRECTION EAST',     // 16
  'SUPPORT',                        // 17
  '    CO-ORDS 500 0 0 100',        // 18
  'WELD',                           // 19
  '    END-POINT 1000 0 0 100',     // 20
  '    END-POINT 1000 0 0 100',     // 21
  'TEE',                            // 22
  '    END-POINT 0 0 0 50',         // 23
  '    END-POINT 0 200 0 50',       // 24
  '    CENTRE-POINT 0 100 0',       // 25
  '    BRANCH1-POINT 0 100 100 25', // 26
  'REDUCER-CONCENTRIC',             // 27
  '    END-POINT 0 200 0 50',       // 28
  '    END-POINT 0 300 0 25',       // 29
  'PIPE',                           // 30
  '    END-POINT x y z',            // 31 (unreadable)
].join('\r\n');

const DATA = {
  families: FAMILIES,
  components: [
    [3, 6, F.pipe, 0, 1, '', 'P-1'],
    [7, 11, F.bend, 0, 2, '', 'EL-1'],
    [12, 16, F.valve, 0, 0, '', 'HV-1'],
    [17, 18, F.support, 0, 0, '', 'PS-1'],
    [19, 21, F.weld, 0, 0, 'W1', 'WELD at line 19'],
    [22, 26, F.tee, 0, 0, '', 'T-1'],
    [27, 29, F.reducer, 0, 0, '', 'R-1'],
    [30, 31, F.pipe, 0, 0, '', 'PIPE at line 30'],
  ],
};

const near = (a, b, eps = 1e-6) => assert.ok(Math.abs(a - b) <= eps, `${a} is not ${b}`);
const nearPoint = (p, q, eps = 1e-6) => p.forEach((v, k) => near(v, q[k], eps));

test('components are read from their lines, CR LF and a decimal comma included', () => {
  const cs = S.readComponents(PCF, DATA);
  assert.equal(cs.length, 8);
  const [pipe, elbow, valve, support] = cs;
  assert.equal(pipe.keyword, 'PIPE');
  assert.equal(pipe.id, 'P-1');
  assert.equal(pipe.balloon, 1);
  assert.deepEqual(pipe.ends.map((e) => e.at), [[0, 0, 0], [1000, 0, 0]]);
  assert.equal(pipe.ends[0].bore, 100);
  assert.equal(elbow.family, 'bend');
  assert.deepEqual(elbow.centre.at, [1152.4, 0, 0]);
  assert.equal(elbow.centre.bore, null);
  assert.equal(elbow.skey, 'ELBW');
  assert.deepEqual(valve.spindle, [1, 0, 0]);
  assert.deepEqual(support.coords.at, [500, 0, 0]);
  assert.equal(cs[4].weld, 'W1');
  assert.deepEqual(cs[7].ends, [], 'an unreadable point line is passed over');
});

test('a point line needs three numbers', () => {
  assert.equal(S.readPoint('1 2'), null);
  assert.equal(S.readPoint('1 2 nan'), null);
  assert.deepEqual(S.readPoint(' 1 2 3 '), { at: [1, 2, 3], bore: null });
  assert.deepEqual(S.readPoint('1 2 3 50 BW'), { at: [1, 2, 3], bore: 50 });
});

test('a bend is a circular arc tangent to both legs', () => {
  const a = [1000, 0, 0], b = [1152.4, 152.4, 0], c = [1152.4, 0, 0];
  const path = S.bendPath(a, b, c, 8);
  assert.equal(path.length, 9);
  nearPoint(path[0], a);
  nearPoint(path[8], b);
  // Every point at the bend radius (152.4) from the arc's centre (1000, 152.4).
  for (const p of path) near(Math.hypot(p[0] - 1000, p[1] - 152.4), 152.4, 1e-6);
  // It leaves the first end along the first leg (+x).
  const d = [path[1][0] - a[0], path[1][1] - a[1]];
  assert.ok(d[0] > 0 && Math.abs(d[1]) < d[0] * 0.2);
});

test('legs of different lengths give a curve that still leaves along each leg', () => {
  const path = S.bendPath([0, 0, 0], [10, 50, 0], [10, 0, 0], 10);
  nearPoint(path[0], [0, 0, 0]);
  nearPoint(path[10], [10, 50, 0]);
  assert.ok(path[1][1] < path[1][0], 'along +x first');
  // Straight ends make no arc.
  assert.equal(S.bendPath([0, 0, 0], [2, 0, 0], [1, 0, 0], 6).length, 2);
});

test('the scene: a mesh per kind, each triangle owned by its component', () => {
  const cs = S.readComponents(PCF, DATA);
  const scene = S.buildScene(cs, { boreScale: 1 });
  assert.equal(scene.drawn, 7, 'all but the unreadable pipe');
  assert.deepEqual(Object.keys(scene.meshes).sort(), ['fitting', 'pipe', 'support', 'valve', 'weld']);
  nearPoint(scene.bounds.min, [0, 0, 0]);
  nearPoint(scene.bounds.max, [1152.4, 352.4, 100]);
  for (const [name, m] of Object.entries(scene.meshes)) {
    assert.equal(m.positions.length, m.normals.length, name);
    assert.equal(m.indices.length % 3, 0, name);
    for (const i of m.indices) assert.ok(i < m.positions.length / 3, name);
  }
  // The fitting mesh holds the elbow, then the tee, then the reducer.
  const fitting = scene.meshes.fitting;
  assert.deepEqual(fitting.owners.map((o) => o[1]), [1, 5, 6]);
  assert.equal(S.ownerOf(fitting, 0), 1);
  assert.equal(S.ownerOf(fitting, fitting.owners[1][0]), 5);
  assert.equal(S.ownerOf(fitting, fitting.indices.length / 3 - 1), 6);
});

test('a pipe is a cylinder of its bore', () => {
  const cs = S.readComponents(PCF, DATA);
  const m = S.buildComponent(cs[0], { boreScale: 1, segments: 8 });
  for (let i = 0; i < m.positions.length; i += 3) {
    near(Math.hypot(m.positions[i + 1], m.positions[i + 2]), 50, 1e-3);
    assert.ok(m.positions[i] >= -1e-9 && m.positions[i] <= 1000 + 1e-9);
  }
  // A bore in inches on a plant in millimetres.
  const inch = S.buildComponent(cs[0], { boreScale: 25.4, segments: 8 });
  near(Math.hypot(inch.positions[1], inch.positions[2]), 50 * 25.4, 1e-2);
});

test('a valve has its spindle along SPINDLE-DIRECTION, up without one', () => {
  const cs = S.readComponents(PCF, DATA);
  const east = S.buildComponent(cs[2], { boreScale: 1 });
  let maxX = -Infinity;
  for (let i = 0; i < east.positions.length; i += 3) maxX = Math.max(maxX, east.positions[i]);
  near(maxX, 1152.4 + 50 * 3.2, 1e-3); // the hand wheel's far face, three and a bit radii out
  const up = S.buildComponent(Object.assign({}, cs[2], { spindle: null }), { boreScale: 1 });
  let maxZ = -Infinity;
  for (let i = 2; i < up.positions.length; i += 3) maxZ = Math.max(maxZ, up.positions[i]);
  near(maxZ, 50 * 3.2, 1e-3);
});

test('a support stands under the pipe, a tee has its branch', () => {
  const cs = S.readComponents(PCF, DATA);
  const support = S.buildComponent(cs[3], { boreScale: 1 });
  let maxZ = -Infinity;
  for (let i = 2; i < support.positions.length; i += 3) maxZ = Math.max(maxZ, support.positions[i]);
  near(maxZ, -50, 1e-6);
  const tee = S.buildComponent(cs[5], { boreScale: 1 });
  let top = -Infinity;
  for (let i = 2; i < tee.positions.length; i += 3) top = Math.max(top, tee.positions[i]);
  near(top, 100, 1e-6); // the branch's end ring stands at its point
});

test('a reducer narrows from one bore to the other', () => {
  const cs = S.readComponents(PCF, DATA);
  const m = S.buildComponent(cs[6], { boreScale: 1, segments: 8 });
  let atStart = 0, atEnd = 0;
  for (let i = 0; i < m.positions.length; i += 3) {
    const r = Math.hypot(m.positions[i], m.positions[i + 2]);
    if (Math.abs(m.positions[i + 1] - 200) < 1e-6) atStart = Math.max(atStart, r);
    if (Math.abs(m.positions[i + 1] - 300) < 1e-6) atEnd = Math.max(atEnd, r);
  }
  near(atStart, 25, 1e-3);
  near(atEnd, 12.5, 1e-3);
});
