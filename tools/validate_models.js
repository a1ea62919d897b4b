#!/usr/bin/env node
// Runs the glTF 2.0 reference validator over every model file and exits 1 when any file
// has an error or a warning. The validator is an npm package, not a build dependency:
//   npm install --prefix /tmp/gltfval gltf-validator
//   NODE_PATH=/tmp/gltfval/node_modules node tools/validate_models.js [assets/models]
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const dir = process.argv[2] || path.join(__dirname, '..', 'assets', 'models');
const files = fs.readdirSync(dir).filter((f) => f.endsWith('.glb')).sort();

(async () => {
  let bad = 0;
  for (const f of files) {
    const data = new Uint8Array(fs.readFileSync(path.join(dir, f)));
    const report = await validator.validateBytes(data, {
      uri: f,
      maxIssues: 50,
      externalResourceFunction: (uri) => Promise.reject(new Error(`external resource ${uri}`)),
    });
    const { numErrors, numWarnings, numInfos, messages } = report.issues;
    console.log(`${f}: ${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos ` +
                `(validator ${report.validatorVersion})`);
    for (const m of messages) {
      if (m.severity <= 1) console.log(`  ${m.code} ${m.pointer || ''}: ${m.message}`);
    }
    if (numErrors || numWarnings) bad++;
  }
  if (!files.length) { console.log(`no .glb under ${dir}`); process.exit(1); }
  process.exit(bad ? 1 : 0);
})();
