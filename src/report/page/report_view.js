// The report page's script: unpacks the PCF's text and the sheets, builds the
// 3D view (three.js, orbit controls), shows a clicked component's PCF lines
// and highlights the component of a link (a problem, a record list).
(function () {
  'use strict';

  const COLOURS = {
    pipe: 0x8fa3b8, fitting: 0x5f7d99, flange: 0xd08a2e, valve: 0xc0392b, support: 0x2e8b57, weld: 0x222222,
    other: 0x8e44ad,
  };
  const page = { ready: false, components: [], selected: -1 };
  window.pcfReport = page;

  const data = JSON.parse(document.getElementById('report-data').textContent);
  const status = document.getElementById('scene-status');
  const say = (text) => { if (status) status.textContent = text; };

  async function unpack() {
    const el = document.getElementById('report-packed');
    const binary = atob(el.textContent.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return JSON.parse(await new Response(stream).text());
  }

  // --- The picked component's lines -------------------------------------

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function showLines(index) {
    const aside = document.getElementById('picked');
    const c = page.components[index];
    if (!aside || !c) return;
    aside.textContent = '';
    aside.appendChild(element('h3', 'id', c.id));
    const facts = [c.keyword, 'pipeline ' + data.pipelines[c.pipeline], 'lines ' + c.first + '\u2013' + c.last];
    if (c.balloon > 0) facts.push('balloon ' + c.balloon + ' (item ' + c.balloon + ' of the bill of materials)');
    if (c.weld) facts.push('weld ' + c.weld);
    aside.appendChild(element('p', 'facts', facts.join(' \u00b7 ')));
    const pre = element('pre', 'lines');
    for (let n = c.first; n <= c.last; ++n) {
      const row = element('span', 'line');
      row.dataset.line = String(n);
      row.appendChild(element('span', 'ln', String(n)));
      row.appendChild(document.createTextNode(page.lines[n - 1] === undefined ? '' : page.lines[n - 1]));
      pre.appendChild(row);
    }
    aside.appendChild(pre);
    for (const p of page.problemsOf[index] || []) aside.appendChild(element('p', 'problem', p));
  }

  // --- The scene --------------------------------------------------------

  function buildView(packed) {
    const THREE = window.THREE;
    const canvas = document.getElementById('scene');
    if (!THREE || !canvas) return;
    let renderer;
    try {
      renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
    } catch (e) {
      say('The 3D view needs WebGL, which this browser does not offer: ' + e.message);
      return;
    }
    renderer.setPixelRatio(window.devicePixelRatio || 1);
    renderer.setClearColor(0xf4f6f8);
    renderer.autoClear = false;

    const built = window.PcfScene.buildScene(page.components, { boreScale: data.boreScale });
    const scene = new THREE.Scene();
    scene.add(new THREE.HemisphereLight(0xffffff, 0x667788, 0.75));
    const sun = new THREE.DirectionalLight(0xffffff, 0.55);
    sun.position.set(0.4, -0.6, 1);
    scene.add(sun);
    const meshes = [];
    for (const name of Object.keys(built.meshes)) {
      const m = built.meshes[name];
      const g = new THREE.BufferGeometry();
      g.setAttribute('position', new THREE.BufferAttribute(m.positions, 3));
      g.setAttribute('normal', new THREE.BufferAttribute(m.normals, 3));
      g.setIndex(new THREE.BufferAttribute(m.indices, 1));
      g.computeBoundingSphere();
      const mesh = new THREE.Mesh(g, new THREE.MeshLambertMaterial({ color: COLOURS[name], side: THREE.DoubleSide }));
      mesh.userData.owners = m.owners;
      scene.add(mesh);
      meshes.push(mesh);
    }

    const b = built.bounds;
    const centre = new THREE.Vector3((b.min[0] + b.max[0]) / 2, (b.min[1] + b.max[1]) / 2, (b.min[2] + b.max[2]) / 2);
    const radius = Math.max(1, 0.5 * Math.hypot(b.max[0] - b.min[0], b.max[1] - b.min[1], b.max[2] - b.min[2]));
    const camera = new THREE.PerspectiveCamera(40, 1, radius / 1000, radius * 100);
    camera.up.set(0, 0, 1); // PCF axes: z is up
    // As the sketch looks at the plant: from the south-east, above.
    const iso = new THREE.Vector3(1, -1, 1).normalize();
    camera.position.copy(centre).addScaledVector(iso, radius * 3);
    const controls = new THREE.OrbitControls(camera, canvas);
    controls.target.copy(centre);
    controls.screenSpacePanning = true;

    // The axes in a corner: east, north and up, turning with the view.
    const gizmo = new THREE.Scene();
    const gizmoCamera = new THREE.OrthographicCamera(-1.6, 1.6, 1.6, -1.6, 0.1, 10);
    gizmoCamera.up.set(0, 0, 1);
    const axes = [[[1, 0, 0], 0xc0392b, 'E'], [[0, 1, 0], 0x27ae60, 'N'], [[0, 0, 1], 0x2c6fbb, 'Up']];
    for (const [d, colour, label] of axes) {
      const dir = new THREE.Vector3(d[0], d[1], d[2]);
      gizmo.add(new THREE.ArrowHelper(dir, new THREE.Vector3(), 1, colour, 0.3, 0.15));
      const c2d = document.createElement('canvas');
      c2d.width = 64;
      c2d.height = 32;
      const ctx = c2d.getContext('2d');
      ctx.font = 'bold 24px sans-serif';
      ctx.fillStyle = '#' + colour.toString(16).padStart(6, '0');
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText(label, 32, 16);
      const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: new THREE.CanvasTexture(c2d), depthTest: false }));
      sprite.position.copy(dir).multiplyScalar(1.3);
      sprite.scale.set(0.6, 0.3, 1);
      gizmo.add(sprite);
    }

    let highlight = null;
    function render() {
      const w = canvas.clientWidth, h = canvas.clientHeight;
      if (canvas.width !== Math.floor(w * renderer.getPixelRatio()) || canvas.height !== Math.floor(h * renderer.getPixelRatio())) {
        renderer.setSize(w, h, false);
        camera.aspect = w / Math.max(1, h);
        camera.updateProjectionMatrix();
      }
      renderer.setViewport(0, 0, w, h);
      renderer.setScissor(0, 0, w, h);
      renderer.setScissorTest(true);
      renderer.clear();
      renderer.render(scene, camera);
      const size = Math.min(110, w / 4, h / 3);
      renderer.setViewport(0, 0, size, size);
      renderer.setScissor(0, 0, size, size);
      renderer.clearDepth();
      gizmoCamera.position.copy(camera.position).sub(controls.target).setLength(4);
      gizmoCamera.lookAt(0, 0, 0);
      renderer.render(gizmo, gizmoCamera);
      renderer.setScissorTest(false);
    }
    let queued = false;
    const redraw = () => {
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => { queued = false; render(); });
    };
    controls.addEventListener('change', redraw);
    window.addEventListener('resize', redraw);

    // Frames a sphere: keeps the direction the camera looks from.
    function frame(at, r, given) {
      const dir = camera.position.clone().sub(controls.target);
      if (dir.lengthSq() === 0) dir.copy(iso);
      const distance = given || Math.max(r, 1e-6) / Math.sin((camera.fov * Math.PI) / 360) * 1.1;
      controls.target.copy(at);
      camera.position.copy(at).addScaledVector(dir.normalize(), distance);
      camera.near = distance / 1000;
      camera.far = distance + radius * 20;
      camera.updateProjectionMatrix();
      controls.update();
      redraw();
    }
    // The points the view fits: every end, centre and branch point (a few
    // thousand of them stand for a large model).
    const fitPoints = [];
    const step = Math.max(1, Math.floor(page.components.length / 5000));
    for (let i = 0; i < page.components.length; i += step) {
      const c = page.components[i];
      for (const p of [...c.ends, c.centre, c.branch1, c.branch2, c.coords]) if (p) fitPoints.push(p.at);
    }
    for (let i = 0; i < 8; ++i)
      if (step > 1) fitPoints.push([i & 1 ? b.max[0] : b.min[0], i & 2 ? b.max[1] : b.min[1], i & 4 ? b.max[2] : b.min[2]]);

    // Fits the model: each of its points within the view's width and height.
    function fit() {
      const dir = camera.position.clone().sub(controls.target);
      if (dir.lengthSq() === 0) dir.copy(iso);
      dir.normalize();
      const right = new THREE.Vector3().crossVectors(camera.up, dir).normalize();
      const up = new THREE.Vector3().crossVectors(dir, right);
      const tanV = Math.tan((camera.fov * Math.PI) / 360), tanH = tanV * camera.aspect;
      // The middle of the points across the view, then the distance that holds them all.
      let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
      const p = new THREE.Vector3();
      for (const q of fitPoints) {
        p.set(q[0], q[1], q[2]).sub(centre);
        x0 = Math.min(x0, p.dot(right)); x1 = Math.max(x1, p.dot(right));
        y0 = Math.min(y0, p.dot(up)); y1 = Math.max(y1, p.dot(up));
      }
      const at = centre.clone().addScaledVector(right, (x0 + x1) / 2 || 0).addScaledVector(up, (y0 + y1) / 2 || 0);
      let distance = 0;
      for (const q of fitPoints) {
        p.set(q[0], q[1], q[2]).sub(at);
        const z = p.dot(dir);
        distance = Math.max(distance, z + Math.abs(p.dot(right)) / tanH, z + Math.abs(p.dot(up)) / tanV);
      }
      frame(at, 0, distance * 1.1 || radius * 3);
    }
    document.getElementById('fit').addEventListener('click', fit);
    canvas.addEventListener('keydown', (e) => { if (e.key === 'f') fit(); });
    canvas.tabIndex = 0;

    function anchor(index) {
      const a = window.PcfScene.anchorOf(page.components[index]);
      return a ? new THREE.Vector3(a[0], a[1], a[2]) : null;
    }

    function select(index, focus) {
      if (highlight) {
        scene.remove(highlight);
        highlight.geometry.dispose();
        highlight = null;
      }
      page.selected = index;
      const c = page.components[index];
      if (!c) return redraw();
      const m = window.PcfScene.buildComponent(c, { boreScale: data.boreScale, radius: radius / 200 });
      if (m.indices.length) {
        const g = new THREE.BufferGeometry();
        g.setAttribute('position', new THREE.BufferAttribute(m.positions, 3));
        g.setAttribute('normal', new THREE.BufferAttribute(m.normals, 3));
        g.setIndex(new THREE.BufferAttribute(m.indices, 1));
        g.computeBoundingSphere();
        highlight = new THREE.Mesh(g, new THREE.MeshBasicMaterial({ color: 0xffd400, depthTest: false, transparent: true, opacity: 0.85 }));
        highlight.renderOrder = 1;
        scene.add(highlight);
        if (focus) frame(g.boundingSphere.center, Math.max(g.boundingSphere.radius * 6, radius / 15));
      } else if (focus && anchor(index)) {
        frame(anchor(index), radius / 15);
      }
      showLines(index);
      for (const el of document.querySelectorAll('a.c.selected')) el.classList.remove('selected');
      for (const el of document.querySelectorAll('a.c[data-c="' + index + '"]')) el.classList.add('selected');
      redraw();
    }
    page.select = (index) => select(index, true);

    // A click (not a drag) picks the component under the pointer.
    const raycaster = new THREE.Raycaster();
    let down = null;
    canvas.addEventListener('pointerdown', (e) => { down = [e.clientX, e.clientY]; });
    canvas.addEventListener('pointerup', (e) => {
      if (!down || Math.hypot(e.clientX - down[0], e.clientY - down[1]) > 4 || e.button !== 0) return;
      const rect = canvas.getBoundingClientRect();
      const pointer = new THREE.Vector2(((e.clientX - rect.left) / rect.width) * 2 - 1,
        -((e.clientY - rect.top) / rect.height) * 2 + 1);
      raycaster.setFromCamera(pointer, camera);
      const hit = raycaster.intersectObjects(meshes, false)[0];
      if (!hit) return;
      select(window.PcfScene.ownerOf({ owners: hit.object.userData.owners }, hit.faceIndex), false);
    });

    // Where a component stands on the screen, in client pixels (for a test
    // or a tool that drives the page); null when it is behind the camera.
    page.screenPoint = (index) => {
      const a = anchor(index);
      if (!a) return null;
      const v = a.clone().project(camera);
      if (v.z > 1) return null;
      const rect = canvas.getBoundingClientRect();
      return { x: rect.left + ((v.x + 1) / 2) * rect.width, y: rect.top + ((1 - v.y) / 2) * rect.height };
    };
    page.fit = fit;
    render();
    page.triangles = meshes.reduce((n, m) => n + m.geometry.index.count / 3, 0);
    fit();
    render();
    // A pixel read back waits for the frame, so that "ready" means drawn.
    const gl = renderer.getContext();
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    say(built.drawn + ' of ' + page.components.length + ' components drawn \u00b7 ' + page.triangles + ' triangles');
  }

  // --- Links to components, and the sheets -------------------------------

  function linkComponents() {
    document.addEventListener('click', (e) => {
      const a = e.target.closest && e.target.closest('a.c[data-c]');
      if (!a) return;
      e.preventDefault();
      const index = Number(a.dataset.c);
      document.getElementById('view').scrollIntoView({ block: 'start' });
      if (page.select) page.select(index);
      else showLines(index);
    });
  }

  // Each pipeline's components by keyword, as links, in its records table.
  function listComponents() {
    const cells = {};
    for (const td of document.querySelectorAll('td.ids[data-k]')) cells[td.dataset.p + '\u0000' + td.dataset.k] = [];
    for (const c of page.components) {
      const cell = cells[c.pipeline + '\u0000' + c.keyword];
      if (cell) cell.push(c);
    }
    const escape = (t) => t.replace(/[&<>"]/g, (ch) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[ch]);
    for (const td of document.querySelectorAll('td.ids[data-k]'))
      td.innerHTML = cells[td.dataset.p + '\u0000' + td.dataset.k]
        .map((c) => '<a href="#view" class="c" data-c="' + c.index + '">' + escape(c.id) + '</a>').join(' ');
  }

  function placeSheets(packed) {
    const holders = document.querySelectorAll('.sheets[data-p]');
    for (const h of holders) h.textContent = '';
    for (const [p, svg] of packed.sheets) {
      const holder = holders[p];
      if (!holder) continue;
      const figure = document.createElement('figure');
      figure.className = 'sheet-box';
      figure.innerHTML = svg;
      holder.appendChild(figure);
    }
    for (const h of holders)
      if (!h.firstChild) h.appendChild(element('p', 'none', 'No sheet.'));
  }

  async function start() {
    const began = performance.now();
    linkComponents();
    let packed;
    try {
      packed = await unpack();
    } catch (e) {
      say('The report\u2019s data could not be unpacked: ' + e.message);
      return;
    }
    page.lines = packed.pcf.split('\n').map((l) => (l.endsWith('\r') ? l.slice(0, -1) : l));
    data.components = packed.components;
    page.components = window.PcfScene.readComponents(packed.pcf, data);
    listComponents();
    page.problemsOf = {};
    for (const li of document.querySelectorAll('#problems li')) {
      const a = li.querySelector('a.c[data-c]');
      if (!a) continue;
      (page.problemsOf[a.dataset.c] = page.problemsOf[a.dataset.c] || []).push(li.textContent);
    }
    try {
      buildView(packed);
    } catch (e) {
      say('The 3D view could not be built: ' + e.message);
    }
    placeSheets(packed);
    page.ready = true;
    page.readyMs = performance.now() - began;
    page.readyAt = performance.now(); // since the page's navigation began
    document.body.dataset.ready = '1';
  }
  start();
})();
