// Under node the module finds its .wasm and packed resources beside the script (node's fetch takes no file
// paths, and the resource loader would look in the working folder).
if (typeof process == 'object' && process.versions && process.versions.node) {
  Module['locateFile'] = (name) => require('path').join(__dirname, name);
  Module['wasmBinary'] = require('fs').readFileSync(Module['locateFile']('wallride.wasm'));
}
