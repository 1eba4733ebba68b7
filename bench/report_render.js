// Opens a report in a new headless Chromium each run and reads from the
// page when it was ready: unpacked, the 3D scene built and its first frame
// drawn, the sheets in place (ms since the navigation began). Prints the
// medians with the page's size and its limit.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { Browser } = require('../tests/report/browser/chromium.js');

async function main() {
  const file = path.resolve(process.argv[2]);
  const runs = Number(process.env.RUNS || 3);
  const ready = [], script = [];
  let facts;
  for (let i = 0; i < runs; ++i) {
    const b = await Browser.launch({ width: 1280, height: 900 });
    try {
      await b.open('file://' + file);
      await b.waitFor('window.pcfReport && window.pcfReport.ready', 120000);
      facts = await b.evaluate(`({ at: pcfReport.readyAt, script: pcfReport.readyMs, components: pcfReport.components.length,
        triangles: pcfReport.triangles, sheets: document.querySelectorAll('svg.sheet').length })`);
      ready.push(facts.at);
      script.push(facts.script);
    } finally {
      await b.close();
    }
  }
  const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const size = fs.statSync(file).size;
  const limit = 4 * 1024 * 1024 + 200 * facts.components;
  console.log(`components ${facts.components}, triangles ${facts.triangles}, sheets ${facts.sheets}`);
  console.log(`size ${(size / 1e6).toFixed(2)} MB (limit ${(limit / 1e6).toFixed(2)} MB: 4 MiB and 200 bytes a component)`);
  console.log(`opened and drawn in ${(median(ready) / 1000).toFixed(2)} s (median of ${runs}; the page's script ${(median(script) / 1000).toFixed(2)} s of it)`);
}

main().catch((e) => { console.error(e); process.exit(1); });
