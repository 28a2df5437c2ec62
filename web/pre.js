// Runs inside the module before main: the data directory lives in IndexedDB, loaded before the game
// starts and written back after every change the game makes.
var starvaneDataDir = '/data';
Module.arguments = ['--data-dir', starvaneDataDir].concat(Module.arguments || []);
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = starvaneDataDir;
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('starvane-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('starvane: the saved files could not be loaded: ' + err);
    removeRunDependency('starvane-saves');
  });
  // One flush at a time; changes made during one are written by the next.
  var busy = false, again = false;
  Module.starvaneSyncs = 0;
  Module.starvanePersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('starvane: the saves could not be written to IndexedDB: ' + err);
      else Module.starvaneSyncs++;
      if (again) { again = false; Module.starvanePersist(); }
    });
  };
  Module.starvaneFlushed = function () { return !busy && !again; };
});
