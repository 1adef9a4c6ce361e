// SPDX-License-Identifier: GPL-3.0-or-later
// Validates glTF files (.glb, or .gltf with the files it names) with the
// Khronos validator and prints, for each in turn, its figures and the
// errors and warnings it found as one JSON line. NODE_PATH names the folder
// holding gltf-validator.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validate(file) {
  const folder = path.dirname(file);
  const readBeside = (uri) =>
    new Promise((resolve, reject) => {
      try {
        resolve(new Uint8Array(fs.readFileSync(path.join(folder, decodeURIComponent(uri)))));
      } catch (e) {
        reject(e.toString());
      }
    });
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: readBeside,
    maxIssues: 0,
  });
  const issues = report.issues;
  // Severity 0 is an error, 1 a warning; infos and hints are not faults.
  const faults = issues.messages.filter((m) => m.severity <= 1);
  return {file: file, errors: issues.numErrors, warnings: issues.numWarnings, faults: faults};
}

(async () => {
  for (const file of process.argv.slice(2)) console.log(JSON.stringify(await validate(file)));
})().catch((error) => {
  console.error(String(error));
  process.exit(2);
});
