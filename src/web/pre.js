// Runs before the game's module starts.
if (typeof process == 'object' && process.versions && process.versions.node) {
  // Under node the module finds its .wasm and packed resources beside the script (node's fetch takes no
  // file paths, and the resource loader would look in the working folder).
  Module['locateFile'] = (name) => require('path').join(__dirname, name);
  Module['wasmBinary'] = require('fs').readFileSync(Module['locateFile']('wallride.wasm'));
} else {
  // In the page the data folder lives in IndexedDB: it is read in before main runs, and written back after
  // each save the game makes (wallrideFlush) and when the page is hidden or left.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(() => {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('wallride-data');
    FS.syncfs(true, (error) => {
      if (error) console.error('wallride: the saved game could not be read from the browser: ' + error);
      removeRunDependency('wallride-data');
    });
  });
  let flushing = false, again = false;
  Module['wallrideFlush'] = () => {
    if (flushing) {
      again = true;
      return;
    }
    flushing = true;
    FS.syncfs(false, (error) => {
      flushing = false;
      if (error) Module['ccall']('WallrideStorageFailed', null, ['string'], [String(error)]);
      else Module['wallrideFlushes'] = (Module['wallrideFlushes'] || 0) + 1;
      if (again) {
        again = false;
        Module['wallrideFlush']();
      }
    });
  };
  const flushOnHide = () => {
    if (document.visibilityState == 'hidden' && Module['calledRun']) Module['wallrideFlush']();
  };
  document.addEventListener('visibilitychange', flushOnHide);
  window.addEventListener('pagehide', () => Module['calledRun'] && Module['wallrideFlush']());
  Module['wallrideFailed'] = Module['wallrideFailed'] || ((message) => console.error('wallride: ' + message));
}
