// PCF records into the report's 3D scene: the record lines the page carries
// read into components, and each component into triangles of its kind (pipes
// as cylinders of their bore, bends as arcs, valves with their spindle, ...).
// No browser and no three.js here, so node's test runner checks it as it is.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory();
  else root.PcfScene = factory();
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  const POINT_LABELS = {
    'END-POINT': 'ends',
    'CENTRE-POINT': 'centre',
    'BRANCH1-POINT': 'branch1',
    'BRANCH2-POINT': 'branch2',
    'CO-ORDS': 'coords',
  };

  // Spindle words as the writers and sketchrun read them (PCF axes: +X east, +Y north, +Z up).
  const DIRECTIONS = {
    UP: [0, 0, 1], DOWN: [0, 0, -1], NORTH: [0, 1, 0], SOUTH: [0, -1, 0], EAST: [1, 0, 0], WEST: [-1, 0, 0],
  };

  // What a component is drawn in; each is one mesh (and one colour) of the scene.
  const CATEGORIES = ['pipe', 'fitting', 'flange', 'valve', 'support', 'weld', 'other'];

  function number(text) {
    // A comma locale's decimal comma is read as the point, as pcfread reads it.
    const v = Number(String(text).replace(',', '.'));
    return Number.isFinite(v) ? v : NaN;
  }

  // A point line's values: x y z [bore] [end text].
  function readPoint(rest) {
    const words = rest.trim().split(/\s+/);
    if (words.length < 3) return null;
    const p = [number(words[0]), number(words[1]), number(words[2])];
    if (!p.every(Number.isFinite)) return null;
    const bore = words.length > 3 ? number(words[3]) : NaN;
    return { at: p, bore: Number.isFinite(bore) ? bore : null };
  }

  // One component from its lines (`lines` is the whole file, 0-based; the
  // row gives 1-based line numbers): [first, last, family, pipeline, balloon, weld, id].
  function readComponent(lines, row, index, families) {
    const [first, last, family, pipeline, balloon, weld, id] = row;
    const c = {
      index, id, first, last, pipeline, balloon, weld,
      family: families[family] || 'other',
      keyword: (lines[first - 1] || '').trim(),
      ends: [], centre: null, branch1: null, branch2: null, coords: null,
      skey: '', spindle: null,
    };
    for (let n = first + 1; n <= last && n <= lines.length; ++n) {
      const line = lines[n - 1];
      const m = /^\s+(\S+)\s*(.*)$/.exec(line);
      if (!m) continue;
      const label = m[1];
      const slot = POINT_LABELS[label];
      if (slot) {
        const p = readPoint(m[2]);
        if (!p) continue;
        if (slot === 'ends') c.ends.push(p);
        else if (!c[slot]) c[slot] = p;
      } else if (label === 'SKEY') {
        c.skey = m[2].trim();
      } else if (label === 'SPINDLE-DIRECTION') {
        c.spindle = DIRECTIONS[m[2].trim().toUpperCase()] || null;
      }
    }
    return c;
  }

  // Every component of the page's data: `data.components` rows over the PCF's text.
  function readComponents(text, data) {
    const lines = text.split('\n').map((l) => (l.endsWith('\r') ? l.slice(0, -1) : l));
    return data.components.map((row, i) => readComponent(lines, row, i, data.families));
  }

  // Vectors as [x, y, z].
  const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
  const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
  const mul = (a, s) => [a[0] * s, a[1] * s, a[2] * s];
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  const len = (a) => Math.sqrt(dot(a, a));
  const unit = (a) => {
    const l = len(a);
    return l > 0 ? mul(a, 1 / l) : null;
  };
  // Some unit vector square to unit `d`.
  function square(d) {
    const other = Math.abs(d[2]) < 0.9 ? [0, 0, 1] : [1, 0, 0];
    return unit(cross(d, other));
  }

  // Triangles of one category, with the component each run of them belongs to.
  class MeshBuilder {
    constructor() {
      this.positions = [];
      this.normals = [];
      this.indices = [];
      this.owners = []; // [first triangle, component index], ascending
    }
    get vertexCount() { return this.positions.length / 3; }
    owner(component) {
      const tri = this.indices.length / 3;
      const last = this.owners[this.owners.length - 1];
      if (last && last[1] === component) return;
      if (last && last[0] === tri) last[1] = component;
      else this.owners.push([tri, component]);
    }
    vertex(p, n) {
      this.positions.push(p[0], p[1], p[2]);
      this.normals.push(n[0], n[1], n[2]);
      return this.vertexCount - 1;
    }
    // A tube through `path` (points) with `radii` (one per point): rings
    // carried along the path so that they do not twist.
    tube(path, radii, segments) {
      if (path.length < 2 || !unit(sub(path[path.length - 1], path[0]))) return;
      const tangentAt = (i) =>
        unit(sub(path[Math.min(i + 1, path.length - 1)], path[Math.max(i - 1, 0)])) ||
        unit(sub(path[path.length - 1], path[0]));
      let u = null;
      const rings = [];
      for (let i = 0; i < path.length; ++i) {
        const t = tangentAt(i);
        // Parallel transport: the last ring's u, made square to this tangent.
        u = (u && unit(sub(u, mul(t, dot(u, t))))) || square(t);
        const v = cross(t, u);
        const ring = [];
        for (let s = 0; s < segments; ++s) {
          const a = (2 * Math.PI * s) / segments;
          const n = add(mul(u, Math.cos(a)), mul(v, Math.sin(a)));
          ring.push(this.vertex(add(path[i], mul(n, radii[i])), n));
        }
        rings.push(ring);
      }
      for (let i = 0; i + 1 < rings.length; ++i)
        for (let s = 0; s < segments; ++s) {
          const s1 = (s + 1) % segments;
          const a = rings[i][s], b = rings[i][s1], c = rings[i + 1][s], e = rings[i + 1][s1];
          this.indices.push(a, b, e, a, e, c);
        }
    }
    // A flat disc at `c` facing `d`.
    disc(c, d, r, segments) {
      const u = square(d), v = cross(d, u);
      const centre = this.vertex(c, d);
      const ring = [];
      for (let s = 0; s < segments; ++s) {
        const a = (2 * Math.PI * s) / segments;
        ring.push(this.vertex(add(c, add(mul(u, r * Math.cos(a)), mul(v, r * Math.sin(a)))), d));
      }
      for (let s = 0; s < segments; ++s) this.indices.push(centre, ring[s], ring[(s + 1) % segments]);
    }
    // A solid cylinder or cone from a (radius ra) to b (radius rb), ends closed.
    solid(a, b, ra, rb, segments) {
      const d = unit(sub(b, a));
      if (!d) return this.ball(a, Math.max(ra, rb), segments);
      this.tube([a, b], [ra, rb], segments);
      if (ra > 0) this.disc(a, mul(d, -1), ra, segments);
      if (rb > 0) this.disc(b, d, rb, segments);
    }
    ball(c, r, segments) {
      const rows = Math.max(3, segments >> 1);
      const first = this.vertexCount;
      for (let i = 0; i <= rows; ++i) {
        const t = (Math.PI * i) / rows;
        for (let s = 0; s < segments; ++s) {
          const a = (2 * Math.PI * s) / segments;
          const n = [Math.sin(t) * Math.cos(a), Math.sin(t) * Math.sin(a), Math.cos(t)];
          this.vertex(add(c, mul(n, r)), n);
        }
      }
      for (let i = 0; i < rows; ++i)
        for (let s = 0; s < segments; ++s) {
          const s1 = (s + 1) % segments;
          const a = first + i * segments + s, b = first + i * segments + s1;
          this.indices.push(a, b + segments, b, a, a + segments, b + segments);
        }
    }
    build() {
      return {
        positions: new Float32Array(this.positions),
        normals: new Float32Array(this.normals),
        indices: new Uint32Array(this.indices),
        owners: this.owners,
      };
    }
  }

  // The arc of a bend from end a to end b whose legs meet at corner c: a
  // circle's arc tangent to both legs where they are as long as each other,
  // else the curve (a quadratic Bezier) that still leaves each end along its
  // leg. Points along it, `a` and `b` included.
  function bendPath(a, b, c, steps) {
    const la = len(sub(c, a)), lb = len(sub(b, c));
    const ua = unit(sub(c, a)), ub = unit(sub(b, c));
    if (!ua || !ub) return [a, b];
    const cos = Math.max(-1, Math.min(1, dot(ua, ub)));
    const angle = Math.acos(cos);
    if (angle < 1e-6) return [a, b];
    const path = [];
    if (Math.abs(la - lb) <= 0.01 * Math.max(la, lb)) {
      const radius = la / Math.tan(angle / 2);
      const n = unit(sub(ub, mul(ua, cos))); // from a towards the arc's centre
      const centre = add(a, mul(n, radius));
      for (let i = 0; i <= steps; ++i) {
        const phi = (angle * i) / steps;
        path.push(add(centre, add(mul(n, -radius * Math.cos(phi)), mul(ua, radius * Math.sin(phi)))));
      }
      path[steps] = b;
      return path;
    }
    for (let i = 0; i <= steps; ++i) {
      const t = i / steps;
      path.push(add(add(mul(a, (1 - t) * (1 - t)), mul(c, 2 * t * (1 - t))), mul(b, t * t)));
    }
    return path;
  }

  function categoryOf(c) {
    switch (c.family) {
      case 'pipe': return 'pipe';
      case 'bend': case 'tee': case 'reducer': return 'fitting';
      case 'flange': case 'gasket': return 'flange';
      case 'valve': return 'valve';
      case 'support': return 'support';
      case 'weld': return 'weld';
      default: return 'other';
    }
  }

  // Where a component is: the middle of its ends, else its centre or co-ordinates.
  function anchorOf(c) {
    if (c.centre) return c.centre.at;
    if (c.ends.length >= 2) return mul(add(c.ends[0].at, c.ends[c.ends.length - 1].at), 0.5);
    if (c.ends.length === 1) return c.ends[0].at;
    if (c.coords) return c.coords.at;
    if (c.branch1) return c.branch1.at;
    return null;
  }

  // A component's triangles into `m`, with radius r (half its bore) when
  // its points give none.
  function drawComponent(m, c, options) {
    const seg = options.segments;
    const scale = options.boreScale;
    const fallback = options.radius;
    const radiusOf = (p) => (p && p.bore > 0 ? (p.bore * scale) / 2 : fallback);
    const e = c.ends;
    const r = radiusOf(e[0] || c.coords || c.branch1);
    const anchor = anchorOf(c);
    if (!anchor) return false;
    const kw = c.keyword;
    switch (c.family) {
      case 'pipe':
        if (e.length >= 2) m.tube([e[0].at, e[1].at], [r, radiusOf(e[1])], seg);
        else m.ball(anchor, r, seg);
        return true;
      case 'bend':
        if (e.length >= 2 && c.centre) {
          const angle = Math.acos(Math.max(-1, Math.min(1,
            dot(unit(sub(c.centre.at, e[0].at)) || [1, 0, 0], unit(sub(e[1].at, c.centre.at)) || [1, 0, 0]))));
          const steps = Math.max(2, Math.min(options.arcSteps, Math.ceil(angle / (Math.PI / 12))));
          const path = bendPath(e[0].at, e[1].at, c.centre.at, steps);
          const r1 = radiusOf(e[1]);
          m.tube(path, path.map((_, i) => r + ((r1 - r) * i) / (path.length - 1)), seg);
        } else if (e.length >= 2) {
          m.tube([e[0].at, e[1].at], [r, radiusOf(e[1])], seg);
        } else {
          m.ball(anchor, r, seg);
        }
        if (c.branch1 && c.centre) m.tube([c.centre.at, c.branch1.at], [radiusOf(c.branch1), radiusOf(c.branch1)], seg);
        return true;
      case 'tee': {
        // A tee's run through its centre, an olet's from the run it sits on; then each branch.
        if (e.length >= 2) {
          if (c.centre) {
            m.tube([e[0].at, c.centre.at], [r, r], seg);
            m.tube([c.centre.at, e[1].at], [r, radiusOf(e[1])], seg);
          } else {
            m.tube([e[0].at, e[1].at], [r, radiusOf(e[1])], seg);
          }
        }
        const from = c.centre ? c.centre.at : anchor;
        for (const b of [c.branch1, c.branch2]) {
          if (!b) continue;
          const rb = radiusOf(b);
          if (e.length < 2) m.solid(from, b.at, rb * 1.3, rb, seg); // an olet's saddle
          else m.tube([from, b.at], [rb, rb], seg);
        }
        if (e.length < 2 && !c.branch1) m.ball(anchor, r, seg);
        return true;
      }
      case 'flange': {
        if (e.length >= 2) {
          const d = unit(sub(e[1].at, e[0].at));
          if (d) {
            m.solid(e[0].at, e[1].at, r * 1.8, r * 1.8, seg);
            return true;
          }
        }
        // A blind flange or a flange of one end: a plate at it.
        const at = e.length ? e[0].at : anchor;
        m.solid(add(at, [0, 0, -r * 0.15]), add(at, [0, 0, r * 0.15]), r * 1.8, r * 1.8, seg);
        return true;
      }
      case 'gasket': {
        if (e.length >= 2 && unit(sub(e[1].at, e[0].at))) m.solid(e[0].at, e[1].at, r * 1.5, r * 1.5, seg);
        else m.ball(anchor, r * 1.2, seg);
        return true;
      }
      case 'valve': {
        const mid = c.centre ? c.centre.at : anchor;
        let axis = [0, 0, 1];
        if (e.length >= 2) {
          // Two cones meeting at the centre.
          m.solid(e[0].at, mid, r * 1.6, r * 0.35, seg);
          m.solid(mid, e[1].at, r * 0.35, radiusOf(e[1]) * 1.6, seg);
          axis = unit(sub(e[1].at, e[0].at)) || axis;
        } else {
          m.ball(mid, r * 1.2, seg);
        }
        if (c.branch1) m.solid(mid, c.branch1.at, r * 0.35, radiusOf(c.branch1) * 1.6, seg);
        // The spindle and its hand wheel, up unless the record says otherwise;
        // a spindle along the pipe is drawn square to it.
        let s = c.spindle || [0, 0, 1];
        if (Math.abs(dot(s, axis)) > 0.99) s = square(axis);
        const top = add(mid, mul(s, r * 3));
        m.solid(mid, top, r * 0.15, r * 0.15, seg);
        m.solid(top, add(top, mul(s, r * 0.2)), r * 1.3, r * 1.3, seg);
        return true;
      }
      case 'reducer':
        if (e.length >= 2) m.solid(e[0].at, e[1].at, r, radiusOf(e[1]), seg);
        else m.ball(anchor, r, seg);
        return true;
      case 'support': {
        // A cone standing under the pipe, its tip at the pipe's underside.
        const at = c.coords ? c.coords.at : anchor;
        const tip = add(at, [0, 0, -r]);
        m.solid(add(tip, [0, 0, -r * 2.2]), tip, r * 0.9, 0, seg);
        return true;
      }
      case 'weld':
        // A band a little wider than the pipe, at the joint.
        m.ball(anchor, r * 1.12, seg);
        return true;
      default:
        if (e.length >= 2 && unit(sub(e[1].at, e[0].at))) {
          m.solid(e[0].at, e[1].at, r * (kw.startsWith('INSTRUMENT') ? 1.3 : 1), radiusOf(e[1]), seg);
        } else {
          m.ball(anchor, r * 1.3, seg);
        }
        if (c.branch1) m.tube([anchor, c.branch1.at], [radiusOf(c.branch1), radiusOf(c.branch1)], seg);
        return true;
    }
  }

  // The box round every point of the components.
  function boundsOf(components) {
    const min = [Infinity, Infinity, Infinity], max = [-Infinity, -Infinity, -Infinity];
    const take = (p) => {
      if (!p) return;
      for (let k = 0; k < 3; ++k) {
        if (p.at[k] < min[k]) min[k] = p.at[k];
        if (p.at[k] > max[k]) max[k] = p.at[k];
      }
    };
    for (const c of components) {
      c.ends.forEach(take);
      take(c.centre);
      take(c.branch1);
      take(c.branch2);
      take(c.coords);
    }
    if (!(min[0] <= max[0])) return { min: [0, 0, 0], max: [0, 0, 0], empty: true };
    return { min, max, empty: false };
  }

  // The scene: a mesh per category, its triangles' owners, and the bounds.
  // Options: boreScale (bore unit in co-ordinate units), segments round a
  // pipe (fewer for large models), arcSteps along a bend.
  function buildScene(components, options) {
    const o = Object.assign({ boreScale: 1 }, options || {});
    if (!o.segments) o.segments = components.length > 3000 ? 8 : 14;
    if (!o.arcSteps) o.arcSteps = components.length > 3000 ? 6 : 12;
    const bounds = boundsOf(components);
    const size = len(sub(bounds.max, bounds.min));
    if (!o.radius) o.radius = size > 0 ? size / 400 : 1;
    const builders = {};
    for (const name of CATEGORIES) builders[name] = new MeshBuilder();
    let drawn = 0;
    for (const c of components) {
      const m = builders[categoryOf(c)];
      m.owner(c.index);
      if (drawComponent(m, c, o)) ++drawn;
    }
    const meshes = {};
    for (const name of CATEGORIES) if (builders[name].indices.length) meshes[name] = builders[name].build();
    return { meshes, bounds, drawn };
  }

  // The component that triangle `tri` of a mesh belongs to.
  function ownerOf(mesh, tri) {
    const owners = mesh.owners;
    let lo = 0, hi = owners.length - 1, found = -1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (owners[mid][0] <= tri) {
        found = owners[mid][1];
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    return found;
  }

  // One component alone, for the highlight drawn over the scene.
  function buildComponent(c, options) {
    const m = new MeshBuilder();
    m.owner(c.index);
    drawComponent(m, c, Object.assign({ boreScale: 1, segments: 14, arcSteps: 12, radius: 1 }, options || {}));
    return m.build();
  }

  return {
    CATEGORIES, DIRECTIONS, readComponents, readComponent, readPoint, bendPath, buildScene, buildComponent, ownerOf,
    anchorOf, boundsOf, categoryOf,
  };
});
