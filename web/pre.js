// Runs inside the module before main: the data directory lives in IndexedDB, loaded before the game
// starts and written back after every change the game makes. Without usable storage the game still
// plays, in memory, and the page says that progress will not be kept.
var starvaneDataDir = '/data';
Module.arguments = ['--data-dir', starvaneDataDir].concat(Module.arguments || []);
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = starvaneDataDir;
  var storageFailed = function (what) {
    console.warn('starvane: progress will not be kept: ' + what);
    if (Module.starvaneStorageFailed) Module.starvaneStorageFailed(String(what));
  };
  FS.mkdir(dir);
  var persistent = true;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    persistent = false;
    storageFailed(e && e.message ? e.message : e);
  }
  // One flush at a time; changes made during one are written by the next.
  var busy = false, again = false;
  Module.starvaneSyncs = 0;
  Module.starvanePersist = function () {
    if (!persistent) return;
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('starvane: the saves could not be written to IndexedDB: ' + err);
      else {
        Module.starvaneSyncs++;
        if (Module.starvaneSaved) Module.starvaneSaved();
      }
      if (again) { again = false; Module.starvanePersist(); }
    });
  };
  Module.starvaneFlushed = function () { return !busy && !again; };
  if (!persistent) return;
  addRunDependency('starvane-saves');
  FS.syncfs(true, function (err) {
    if (err) {
      persistent = false;
      storageFailed(err && err.message ? err.message : err);
    }
    removeRunDependency('starvane-saves');
  });
});
